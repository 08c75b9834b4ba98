// tolmeda lemmatize [--eu|--fr] [--json] WORD
//
// Prints the candidate list the consultations look up for a word: the lemma
// entries the lemmatizer of the word's language gives for each word variant,
// and each variant itself under "EDL".
#include <ostream>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/globals.h"
#include "addin/core/lemmatizer_binding.h"
#include "cli/commands.h"
#include "cli/word_command.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

constexpr char kUsage[] = "usage: tolmeda lemmatize [--eu|--fr] [--json] WORD\n";

}  // namespace

int run_lemmatize(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  WordArguments word;
  if (!parse_word_arguments(arguments, "lemmatize", kUsage, err, &word)) return kExitUsage;

  LemmatizerSession lemmatizers;
  quorvane::core::text_language = word.language();
  // The consultations hand the lemmatizers the word with its typographic
  // apostrophes made plain; so does this command, to print what they look up.
  std::string consulted = word.word;
  quorvane::core::normalize_apostrophes(consulted);
  const std::string candidates = quorvane::core::lemmatize_variants(consulted);
  const std::vector<std::string> items = platform::split(candidates, ",");
  bool found = false;
  for (const std::string& item : items) {
    if (item.find('/') != std::string::npos && !item.starts_with(quorvane::core::kVariantItemPrefix)) found = true;
  }

  if (word.json) {
    out << "{\"word\": " << json_string(word.word) << ", \"language\": " << word.language() << ", \"candidates\": [";
    for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << json_string(items[i]);
    out << "]}\n";
  } else {
    out << candidates << '\n';
  }
  return found ? kExitSuccess : kExitNotFound;
}

}  // namespace tolmeda::cli
