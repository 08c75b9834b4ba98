// What the two lemmatizer libraries share: the network slots with their
// lifecycle, the rules' lookup over the finite-state kit, and the result
// text.  Each library links its own copy, so each has its own slots and kit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lemmatizer/fst/lookup.h"
#include "lemmatizer/lemmas/lemma_extraction.h"

namespace vastrel::exports {

inline constexpr int kSlotCount = lemmas::kSlotCount;
// The steps of all the searches for one word together.  Twice what one search
// may take, so that a word that needs one long search still gets it; a
// consultation asks at most nine spellings of a word.
inline constexpr std::uint64_t kWordVisitBudget = 2 * fst::kSearchVisitBudget;
// The budget a search is first run with; enough for every word of the lexicon.
inline constexpr std::uint64_t kFirstSearchBudget = 16'384;

// 30 entries of 49 characters, 29 commas and the terminating zero.
inline constexpr std::size_t kResultBufferSize =
    lemmas::kMaxLemmas * (lemmas::kLemmaEntrySize - 1) + (lemmas::kMaxLemmas - 1) + 1;

// The network sets of one library, numbered 1 to kSlotCount, and the count of
// successful loads since start or since the last release.
class Slots {
 public:
  // Loads a transducer file into slot 1: 1 when loaded, 0 otherwise.  A file
  // that cannot be opened changes nothing.  The first load with the count at
  // 0 sets the kit up (initialisation, loop limit and progress display off,
  // the search visit budget).
  // A file that does not read leaves slot 1 empty and the count unchanged;
  // whatever slot 1 held before is freed.
  std::int32_t load(const char* path);

  // Frees every slot and sets the count to 0.
  void release();

  // The network set of a slot; nullptr for an empty slot or a number outside
  // 1..kSlotCount.
  const fst::NetworkSet* set(int slot) const;

  std::int32_t loaded_count() const { return loaded_; }

 private:
  std::array<std::unique_ptr<fst::NetworkSet>, kSlotCount> slots_;
  std::int32_t loaded_ = 0;
};

// The rules' lookup: cuts the input with the input table of the direction,
// searches the slot's lookup network and hands each result's text, cut at
// the cap of 200, to the sink, stopping the search when the sink asks to.
//
// One word's searches share one allowance of steps (the analysis, and the
// generation of each analysis): a transducer made to branch cannot make a
// word cost more than kWordVisitBudget, whatever the number of its analyses.
// A search is run with a small budget first, and run again with four times
// that when the budget runs out, up to fst::kSearchVisitBudget; every budget
// handed out is taken from the allowance, so the steps the kit takes never
// exceed it.  When the allowance runs out inside a search, that search keeps
// the results it found before the cut, as one search does at its own budget,
// and the word's later searches find nothing.
class KitLookup : public lemmas::Lookup {
 public:
  explicit KitLookup(const Slots& slots) : slots_(slots) {}
  int search(int slot, lemmas::Direction direction, std::string_view input, lemmas::ResultSink& sink) override;

  // Starts the allowance of a new word.
  void begin_word() {
    spent_ = 0;
    cut_ = false;
  }
  // The steps taken from the allowance since begin_word: at least the steps
  // the kit took, at most kWordVisitBudget.
  std::uint64_t spent() const { return spent_; }
  // Whether the allowance ran out, or one search used up its own budget.
  bool cut() const { return cut_; }

 private:
  const Slots& slots_;
  std::uint64_t spent_ = 0;
  bool cut_ = false;
};

using ResultBuffer = std::array<char, kResultBufferSize>;

// Writes the lemma list of the first n entries of `table` into `buffer` and
// returns it: the entries joined by ",", or "Ez du lema aurkitu" when n < 1.
const char* write_lemma_list(const lemmas::LemmaTable& table, int n, ResultBuffer& buffer);

}  // namespace vastrel::exports
