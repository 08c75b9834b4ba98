#include "cli/suggest.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/core/letter_code.h"
#include "fst/approximate.h"
#include "fst/lookup.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

namespace fst = vastrel::fst;

// Near words asked of the transducer when some of the first ones have no
// entry of their own.
constexpr std::size_t kNearWordsAsked = 3 * kMaxSuggestions;

// The letter code: "2" to "5" make one letter with the letter after them,
// "9" marks a capital.
constexpr char kJoiningBytes[] = "2345";
constexpr char kCapitalMark[] = "9";

// How near words are read in the letter code, in small letters: "2" to "5"
// make one letter with the letter after them, "9" marks a capital.
fst::ApproximateOptions letter_code_options() {
  fst::ApproximateOptions options;
  options.side = fst::Side::kLower;  // the analyser's surface side: word forms
  options.max_edits = 2;
  options.joining_bytes = kJoiningBytes;
  options.ignored_bytes = kCapitalMark;
  return options;
}

// A lemmatizer's transducer and its near-word tables, read once per process
// and language (a batch of words asks again and again).
struct Transducer {
  std::unique_ptr<fst::NetworkSet> set;
  std::unique_ptr<fst::NearWords> near;
};

// The near-word search on the transducer of `language`, or nullptr when it
// does not read.  The lemmatizer libraries report a file that does not read;
// its messages are not repeated here.
fst::NearWords* near_words_of(std::int32_t language) {
  static fst::Kit kit;
  static std::map<bool, Transducer> transducers;
  const bool basque = quorvane::core::is_basque(language);
  const auto known = transducers.find(basque);
  if (known != transducers.end()) return known->second.near.get();
  kit.initialise();
  std::FILE* quiet = std::fopen("/dev/null", "w");
  kit.set_streams(quiet ? quiet : stderr, quiet ? quiet : stdout);
  const std::string path = quorvane::core::addin_folder() + "/" +
                           (basque ? quorvane::core::kBasqueTransducer : quorvane::core::kFrenchTransducer);
  Transducer read;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) read.set = kit.load_for_lookup(file);  // closes the file
  kit.set_streams(stderr, stdout);
  if (quiet) std::fclose(quiet);
  if (read.set) read.near = std::make_unique<fst::NearWords>(read.set->lookup, letter_code_options());
  Transducer& slot = transducers[basque];
  slot = std::move(read);
  return slot.near.get();
}

}  // namespace

Suggestions suggest(std::string_view word, std::int32_t language,
                    const std::function<bool(const std::string& word)>& has_entry) {
  Suggestions out;
  fst::NearWords* near_words = near_words_of(language);
  if (near_words == nullptr) return out;
  // The lemmatizers are asked in the letter code, in small letters.
  const std::string coded = quorvane::core::encode_word(platform::to_lower(word));
  // The first five near words are usually all known to the dictionary; when
  // some are not, more are asked for (the walk of the first ask is kept).
  for (const std::size_t asked : {kMaxSuggestions, kNearWordsAsked}) {
    const fst::ApproximateResult near = near_words->find(coded, asked);
    out.cut = near.budget_exhausted;
    out.words.clear();
    for (const fst::NearWord& found : near.words) {
      if (out.words.size() == kMaxSuggestions) break;
      std::string display = quorvane::core::decode_word(found.text);
      // A word and its capitalised form are one suggestion: looking the word
      // up finds both.  The small-letter form is shown.
      const std::string folded = platform::to_lower(display);
      const auto same = std::find_if(out.words.begin(), out.words.end(),
                                     [&](const Suggestion& s) { return platform::to_lower(s.word) == folded; });
      if (same != out.words.end()) {
        if (display == folded) *same = {std::move(display), found.text, same->edits, same->readings, language};
        continue;
      }
      if (!has_entry(display)) continue;
      out.words.push_back({std::move(display), found.text, found.edits, found.readings, language});
    }
    if (out.words.size() == kMaxSuggestions || near.words.size() < asked || out.cut) break;
  }
  return out;
}

}  // namespace tolmeda::cli
