// "Did you mean": known words near a word that has no entry, found by walking
// the surface side of the lemmatizer's own transducer with an edit budget
// (one or two edits: a letter inserted, left out or replaced, or two
// neighbours swapped; a letter-code letter such as "4e" counts as one).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolmeda::cli {

inline constexpr std::size_t kMaxSuggestions = 5;

struct Suggestion {
  std::string word;  // display form
  std::string form;  // as the transducer spells it (letter code)
  int edits = 0;
  std::uint32_t readings = 0;  // the transducer's analyses of the form
  std::int32_t language = 0;   // the text language whose transducer knows it
};

struct Suggestions {
  std::vector<Suggestion> words;  // fewest edits first, then most readings
  bool cut = false;               // a walk used up its visit budget
};

// Up to kMaxSuggestions words near `word` (UTF-8, as typed) that the
// transducer of `language` in the add-in's folder knows and that `has_entry`
// accepts, in rank order.  A transducer that cannot be read gives none; it is
// read once per process and language.
Suggestions suggest(std::string_view word, std::int32_t language,
                    const std::function<bool(const std::string& word)>& has_entry);

}  // namespace tolmeda::cli
