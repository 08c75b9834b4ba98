// The French lemmatizer's rules: every analysis of the word gives one entry,
// the analysis up to its first "+" (category tag, "/", lemma).
#pragma once

#include <string_view>

#include "lemmatizer/lemmas/fixed_text.h"
#include "lemmatizer/lemmas/lemma_extraction.h"

namespace orvendal {

// The entry an analysis gives: its text up to the first "+", or the empty
// text when that part is not "category/lemma" with both sides non-empty.
std::string_view entry_of_analysis(std::string_view analysis);

class FrenchLemmatizer {
 public:
  explicit FrenchLemmatizer(vastrel::lemmas::Lookup& lookup) : lookup_(lookup) {}
  FrenchLemmatizer(const FrenchLemmatizer&) = delete;
  FrenchLemmatizer& operator=(const FrenchLemmatizer&) = delete;

  // Fills the lemma table for `word` with the transducer of slot 1, in the
  // order the analyses came, without duplicates; returns the number of
  // entries (0 to kMaxLemmas).
  int lemmatize_word(std::string_view word);

  const vastrel::lemmas::LemmaTable& table() const { return table_; }

 private:
  vastrel::lemmas::Lookup& lookup_;
  vastrel::lemmas::LemmaTable table_;
  vastrel::lemmas::FixedText<vastrel::lemmas::kAnalysisListSize> analyses_;
};

}  // namespace orvendal
