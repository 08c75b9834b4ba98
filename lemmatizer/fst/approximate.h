// Words near a given word: every text that a path of a network spells on one
// side within a few edits of the word (inserting, deleting or substituting a
// character, or swapping two neighbours), with the number of paths that spell
// it.  On an analyser's surface side these are the known word forms a typo
// was likely meant to be.
//
// The walk is depth first over the standard network, carrying along the path
// the row of edit distances between the text spelled so far and every prefix
// of the word, and leaving a branch as soon as no prefix is within reach.
// Like every search it is bounded by a visit budget (state entries and arcs
// read); a cut walk gives what it found before the cut.
//
// Characters: a byte is a character, except that
//   - a joining byte makes one character with the byte after it (letter codes
//     such as "4e" for an accented letter count as one character), and
//   - an ignored byte takes no part in the comparison (a capital mark), though
//     it stays in the texts found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network.h"

namespace vastrel::fst {

// Walk steps one approximate search may take.  Enough for a word of the
// lexicon within two edits on the largest shipped network several times
// over; a network made to branch is cut here.
inline constexpr std::uint64_t kApproximateVisitBudget = 4'000'000;
// Edits at most, and characters of a word at most: longer words have no near
// words (and their rows would be long).
inline constexpr int kMaxApproximateEdits = 3;
inline constexpr std::size_t kMaxApproximateChars = 64;

struct ApproximateOptions {
  Side side = Side::kLower;  // the side compared with the word
  int max_edits = 2;         // 1 to kMaxApproximateEdits
  std::size_t max_results = 5;
  std::uint64_t visit_budget = kApproximateVisitBudget;
  std::string_view joining_bytes;  // each makes one character with the byte after it
  std::string_view ignored_bytes;  // left out of the comparison
};

struct NearWord {
  std::string text;            // as the side spells it, ignored bytes included
  int edits = 0;               // 1 to max_edits
  std::uint32_t readings = 0;  // paths that spell it
  friend bool operator==(const NearWord&, const NearWord&) = default;
};

struct ApproximateResult {
  // Fewest edits first; then most readings; then by text.  The word itself
  // (no edit) is never among them.
  std::vector<NearWord> words;
  bool budget_exhausted = false;  // the walk was cut: words may be missing
  std::uint64_t visits = 0;       // steps taken
};

// The near words of `word` on `options.side` of `net`.  Words of one edit
// are searched first; more edits are allowed only while fewer than
// max_results words are found.  A compacted network, an empty or too long
// word, or max_edits out of range give no word.
//
// This makes the tables of NearWords for one search: a caller that searches
// the same network again and again keeps a NearWords instead.
ApproximateResult near_words(const Network& net, std::string_view word, const ApproximateOptions& options = {});

// The plain walk: one depth-first walk per edit count, as described above,
// without tables or pruning.  It gives what near_words gives whenever neither
// is cut by the budget; near_words falls back on it when its own walk is cut,
// so that a cut search ends where it always did.  Kept for comparison.
ApproximateResult near_words_plain(const Network& net, std::string_view word, const ApproximateOptions& options = {});

// Near-word searches on one network, sharing what does not depend on the
// word: the characters each label spells and, made once searches come in
// numbers, what each state can still reach (the fewest characters to a final state and the
// bytes on the way), so that a branch that cannot end near the word is left
// early.  One walk at the largest edit count finds the words of every
// distance at once; the last word's walk is kept, so that asking again for
// more results of the same word walks nothing.
//
// The network must outlive this object and stay unchanged.
class NearWords {
 public:
  // `options` gives the side and the joining and ignored bytes of every
  // search, and the edit count and visit budget unless a search gives its own.
  NearWords(const Network& net, const ApproximateOptions& options);
  ~NearWords();
  NearWords(const NearWords&) = delete;
  NearWords& operator=(const NearWords&) = delete;

  // Same as near_words(net, word, options) with the side and bytes given
  // to the constructor.
  ApproximateResult find(std::string_view word, const ApproximateOptions& options);
  ApproximateResult find(std::string_view word, std::size_t max_results);

  struct Tables;  // the walk's own

 private:
  struct Walked;
  std::unique_ptr<Tables> tables_;
  std::unique_ptr<Walked> last_;
  std::uint64_t searches_ = 0;
};

}  // namespace vastrel::fst
