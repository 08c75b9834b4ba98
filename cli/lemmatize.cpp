// tolmeda lemmatize [--eu|--fr] [--json] WORD|-
//
// Prints the candidate list the consultations look up for a word: the lemma
// entries the lemmatizer of the word's language gives for each word variant,
// and each variant itself under "EDL".  With "-", one word a line from
// standard input, one result line a word (batch.h).
#include <ostream>
#include <string>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/lemmatizer_binding.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/word_command.h"

namespace tolmeda::cli {
namespace {

// Prints the candidate list of one word, a line of text or one JSON object
// on a line; whether the lemmatizer knew a lemma of it.  `text` holds the
// result as it is made (a batch hands the same one for every word).
bool lemmatize_word(std::string_view typed, std::int32_t language, bool json, std::ostream& out, std::string& text) {
  // The consultations hand the lemmatizers the word with its typographic
  // apostrophes made plain; so does this command, to print what they look up.
  std::string consulted(typed);
  quorvane::core::normalize_apostrophes(consulted);
  const std::vector<quorvane::core::Candidate> candidates = quorvane::core::lemmatize(consulted, language);
  bool found = false;
  for (const auto& item : candidates) {
    if (item.has_lemma && !item.variant && item.tag != quorvane::core::kVariantTag) found = true;
  }

  // The result is made whole, then written at once.
  text.clear();
  if (json) {
    text += "{\"word\": ";
    platform::append_json_string(typed, text);
    text += ", \"language\": ";
    text += std::to_string(language);
    text += ", \"candidates\": [";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (i) text += ", ";
      platform::append_json_string(candidates[i].text, text);
    }
    text += "]}\n";
  } else {
    quorvane::core::append_candidate_list(candidates, text);
    text += '\n';
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return found;
}

}  // namespace

int run_lemmatize(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  WordArguments word;
  if (!parse_word_arguments(arguments, "lemmatize", err, &word)) return kExitUsage;

  LemmatizerSession lemmatizer(word.language());
  // Without its lemmatizer the list would hold the variants alone, and
  // say "not found" of any word.
  if (const std::string why = quorvane::core::lemmatizer_load_failure(word.language()); !why.empty()) {
    err << "tolmeda: " << why << '\n';
    return kExitFailure;
  }
  std::string text;
  if (!word.batch) {
    return lemmatize_word(word.word, word.language(), word.json, out, text) ? kExitSuccess : kExitNotFound;
  }
  return run_batch(
      0, out, err,
      [&](std::string_view typed, std::ostream& o) {
        return lemmatize_word(typed, word.language(), word.json, o, text);
      },
      [&](std::size_t line, LineProblem problem, std::ostream& o) { print_refusal(line, problem, word.json, o); });
}

}  // namespace tolmeda::cli
