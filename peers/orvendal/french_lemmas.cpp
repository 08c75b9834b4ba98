/*
 * Turns each transducer analysis of a word into a "category/lemma" entry and gathers the entries,
 * in analysis order, into the lemma table.
 */
#include "peers/orvendal/french_lemmas.h"

namespace orvendal {

namespace lemmas = vastrel::lemmas;

std::string_view entry_of_analysis(std::string_view analysis) {
  const std::string_view entry = analysis.substr(0, analysis.find('+'));
  const std::size_t slash = entry.find('/');
  // For "N/x+pl" the entry is "N/x" (slash at 1, not at the end); "/x", "N/" or text without a
  // slash give the empty entry.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == entry.size()) return {};
  return entry;
}

int FrenchLemmatizer::lemmatize_word(std::string_view word) {
  int n = 0;
  const int c = lemmas::collect_analyses(lookup_, 1, word, analyses_);
  lemmas::for_each_item(analyses_.view(), c, [&](std::string_view analysis) {
    const std::string_view entry = entry_of_analysis(analysis);
    if (!entry.empty()) n = lemmas::add_lemma(entry, table_, n);
    return n < lemmas::kMaxLemmas;
  });
  return n;
}

}  // namespace orvendal
