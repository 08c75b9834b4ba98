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
class KitLookup : public lemmas::Lookup {
 public:
  explicit KitLookup(const Slots& slots) : slots_(slots) {}
  int search(int slot, lemmas::Direction direction, std::string_view input, lemmas::ResultSink& sink) override;

 private:
  const Slots& slots_;
};

using ResultBuffer = std::array<char, kResultBufferSize>;

// Writes the lemma list of the first n entries of `table` into `buffer` and
// returns it: the entries joined by ",", or "Ez du lema aurkitu" when n < 1.
const char* write_lemma_list(const lemmas::LemmaTable& table, int n, ResultBuffer& buffer);

}  // namespace vastrel::exports
