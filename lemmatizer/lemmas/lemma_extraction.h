// Basque lemma extraction: from the analyses of a word form to its lemma
// entries ("category tag/lemma").
//
// The analyses come from the transducer in slot 1 (analysis direction).  For
// every analysis the rules keep the analysis cut short at its first "+" (the
// direct lemma) and, for words of several morphemes, run the analysis back
// through the transducer (generation direction) and keep the first generated
// form behind the category tag of the last morpheme that is not a suffix (the
// generated lemma).  All working texts are fixed buffers reused per word.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "lemmatizer/lemmas/fixed_text.h"

namespace vastrel::lemmas {

inline constexpr int kSlotCount = 5;
inline constexpr int kMaxLemmas = 30;
inline constexpr std::size_t kLemmaEntrySize = 50;      // 49 characters and the terminating zero
inline constexpr std::size_t kTextCap = 200;            // a result text reaching this is capped
inline constexpr std::size_t kAnalysisListSize = 65536; // comma-joined analyses of one word
inline constexpr std::size_t kGenerationSize = 8192;    // comma-joined generated forms of one analysis

inline constexpr std::string_view kNoLemma = "Ez du lema aurkitu";
inline constexpr std::string_view kResultBufferTooSmall = "bufferra emaitzetarako txikiegia";

enum class Direction {
  kAnalysis,    // input matched on the lower side, output the upper side
  kGeneration,  // input matched on the upper side, output the lower side
};

// Receives the results of one search, in search order.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  // k numbers the results from 1; `text` is the result's output side cut at
  // kTextCap, `capped` tells that it reached the cap.  Returning false stops
  // the search.
  virtual bool result(int k, std::string_view text, bool capped) = 0;
};

// The transducers in the slots, as the rules see them.
class Lookup {
 public:
  virtual ~Lookup() = default;
  // Searches the network set of `slot` for `input`; returns the number of
  // results reported.  A slot outside 1..kSlotCount, or an empty slot, reports
  // nothing and returns 0.
  virtual int search(int slot, Direction direction, std::string_view input, ResultSink& sink) = 0;
};

struct LemmaTable {
  std::array<std::array<char, kLemmaEntrySize>, kMaxLemmas> entries{};
  std::string_view entry(int i) const { return entries[static_cast<std::size_t>(i)].data(); }
};

// Stores `text` (cut to 49 characters) as entry n+1 unless one of the first n
// entries equals it, or it holds no "/" or holds a "," (it would not read
// back as one entry of the lemma list); returns the new count.
int add_lemma(std::string_view text, LemmaTable& table, int n);

// The analyses of `input` in `slot`, comma-joined into `out`: result 1 empties
// the text, a capped analysis is counted but not written, later results are
// preceded by ",".  The search stops when the next analysis no longer fits, so
// no analysis is ever written in part.  Returns the number of results; `out`
// is left as it was when there is none.
template <std::size_t N>
int collect_analyses(Lookup& lookup, int slot, std::string_view input, FixedText<N>& out);

// Calls `visit(item)` for each of at most `count` items of a comma-joined
// list, in order, until it returns false; stops also at the end of the list,
// even when it holds fewer items than `count` (a capped analysis is counted
// but not written).  Items are cut to kTextCap characters.
template <class Visit>
void for_each_item(std::string_view list, int count, Visit&& visit) {
  std::size_t pos = 0;
  for (int i = 0; i < count && pos <= list.size(); ++i) {
    std::size_t end = list.find(',', pos);
    if (end == std::string_view::npos) end = list.size();
    if (!visit(list.substr(pos, std::min(end - pos, kTextCap)))) return;
    pos = end + 1;
  }
}

// Removes every "+" at the end of the text.
template <std::size_t N>
void strip_trailing_plus(FixedText<N>& text) {
  std::size_t n = text.size();
  while (n > 0 && text.view()[n - 1] == '+') --n;
  text.truncate(n);
}

class LemmaExtractor {
 public:
  explicit LemmaExtractor(Lookup& lookup) : lookup_(lookup) {}
  LemmaExtractor(const LemmaExtractor&) = delete;
  LemmaExtractor& operator=(const LemmaExtractor&) = delete;

  // Fills the lemma table for `word` with the transducer of slot 1; returns
  // the number of entries (0 to kMaxLemmas).
  int lemmatize_word(std::string_view word);

  // The analyses of `input` in `slot`, comma-joined into `out`; returns the
  // number of results.  A capped analysis is counted but not written.
  template <std::size_t N>
  int analyse_word(int slot, std::string_view input, FixedText<N>& out);

  // The generated forms of `input` in `slot`, comma-joined after the first
  // `keep` characters of `out`; returns the number of results.  A capped form
  // is written all the same, after a diagnostic on the standard error stream.
  template <std::size_t N>
  int generate_forms(int slot, std::string_view input, FixedText<N>& out, std::size_t keep = 0);

  // Applies the rules to one analysis (the piece is changed) and returns the
  // new entry count.
  int lemmas_from_analysis(FixedText<kTextCap + 1>& piece, LemmaTable& table, int n);

  const LemmaTable& table() const { return table_; }

 private:
  Lookup& lookup_;
  LemmaTable table_;
  FixedText<kAnalysisListSize> analyses_;
  FixedText<kTextCap + 1> piece_;                 // one analysis and room for an appended "+"
  FixedText<4 + kGenerationSize> work_;           // category tag and generated forms
};

}  // namespace vastrel::lemmas

#include "lemmatizer/lemmas/lemma_extraction_impl.h"
