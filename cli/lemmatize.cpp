// tolmeda lemmatize [--eu|--fr] [--json] WORD
//
// Prints the candidate list the consultations look up for a word: the lemma
// entries the lemmatizer of the word's language gives for each word variant,
// and each variant itself under "EDL".
#include <ostream>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/lemmatizer_binding.h"
#include "cli/commands.h"
#include "cli/word_command.h"

namespace tolmeda::cli {

int run_lemmatize(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  WordArguments word;
  if (!parse_word_arguments(arguments, "lemmatize", err, &word)) return kExitUsage;

  LemmatizerSession lemmatizers;
  // Without its lemmatizer the list would hold the variants alone, and
  // say "not found" of any word.
  if (const std::string why = quorvane::core::lemmatizer_load_failure(word.language()); !why.empty()) {
    err << "tolmeda: " << why << '\n';
    return kExitFailure;
  }
  // The consultations hand the lemmatizers the word with its typographic
  // apostrophes made plain; so does this command, to print what they look up.
  std::string consulted = word.word;
  quorvane::core::normalize_apostrophes(consulted);
  const std::vector<quorvane::core::Candidate> candidates = quorvane::core::lemmatize(consulted, word.language());
  bool found = false;
  for (const auto& item : candidates) {
    if (item.has_lemma && !item.variant && item.tag != quorvane::core::kVariantTag) found = true;
  }

  if (word.json) {
    out << "{\"word\": " << json_string(word.word) << ", \"language\": " << word.language() << ", \"candidates\": [";
    for (std::size_t i = 0; i < candidates.size(); ++i) out << (i ? ", " : "") << json_string(candidates[i].text);
    out << "]}\n";
  } else {
    out << quorvane::core::candidate_list(candidates) << '\n';
  }
  return found ? kExitSuccess : kExitNotFound;
}

}  // namespace tolmeda::cli
