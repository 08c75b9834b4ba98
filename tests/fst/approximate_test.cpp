#include "fst/approximate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "fst/lookup.h"

namespace vastrel::fst {
namespace {

using testing::Capture;
using testing::file_of;
using testing::net;
using testing::random_att_lines;

// A network with one path per (analysis, form) pair, each from the start
// state: lower side the form, upper side the analysis.  A form listed twice
// has two readings.
std::string paths(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string lines;
  std::uint32_t next = 1;
  for (const auto& [analysis, form] : pairs) {
    std::uint32_t from = 0;
    const std::size_t length = std::max(analysis.size(), form.size());
    for (std::size_t i = 0; i < length; ++i) {
      const std::string upper = i < analysis.size() ? analysis.substr(i, 1) : "0";
      const std::string lower = i < form.size() ? form.substr(i, 1) : "0";
      lines += std::to_string(from) + ' ' + std::to_string(next) + ' ' + upper + ':' + lower + '\n';
      from = next++;
    }
    lines += std::to_string(from) + '\n';
  }
  return lines;
}

}  // namespace

void PrintTo(const NearWord& w, std::ostream* out) {
  *out << '{' << w.text << ", " << w.edits << ", " << w.readings << '}';
}

namespace {

class ApproximateTest : public ::testing::Test {
 protected:
  ApproximateTest() { kit_.set_streams(errors_.stream(), errors_.stream()); }

  const Network& load(const std::string& lines) {
    set_ = kit_.load_for_lookup(file_of({net(lines)}));
    EXPECT_NE(set_, nullptr) << errors_.text();
    return set_->lookup;
  }

  Capture errors_;
  Kit kit_;
  std::unique_ptr<NetworkSet> set_;
};

using Words = std::vector<NearWord>;

TEST_F(ApproximateTest, FindsEachKindOfEditAtItsCost) {
  const Network& lexicon = load(paths({{"M", "mendi"}, {"K", "kale"}, {"E", "etxe"}}));
  struct Case {
    const char* name;
    const char* typed;
    Words want;
  };
  const Case cases[] = {
      {"a letter replaced", "nendi", {{"mendi", 1, 1}}},
      {"a letter left out", "mndi", {{"mendi", 1, 1}}},
      {"a letter added", "mendii", {{"mendi", 1, 1}}},
      {"two neighbours swapped count as one edit", "medni", {{"mendi", 1, 1}}},
      {"two edits", "mdi", {{"mendi", 2, 1}}},
      {"a swap and a replacement", "emndu", {{"mendi", 2, 1}}},
      {"three edits are too many", "mdiii", {}},
      {"the word itself is no suggestion", "mendi", {}},
      {"an empty word has none", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ApproximateResult result = near_words(lexicon, c.typed);
    EXPECT_EQ(result.words, c.want);
    EXPECT_FALSE(result.budget_exhausted);
  }
}

TEST_F(ApproximateTest, RanksByEditsThenReadingsThenText) {
  const Network& lexicon = load(paths({{"A", "kalea"},
                                       {"B", "kalea"},
                                       {"C", "kale"},
                                       {"D", "kaleak"},
                                       {"E", "kaleak"},
                                       {"F", "kaleak"},
                                       {"G", "kalean"},
                                       {"H", "kaleei"},
                                       {"I", "mendi"}}));
  ApproximateOptions options;
  EXPECT_EQ(near_words(lexicon, "kaleo", options).words,
            (Words{{"kalea", 1, 2}, {"kale", 1, 1}, {"kaleak", 2, 3}, {"kalean", 2, 1}, {"kaleei", 2, 1}}));
  options.max_results = 2;
  EXPECT_EQ(near_words(lexicon, "kaleo", options).words, (Words{{"kalea", 1, 2}, {"kale", 1, 1}}))
      << "two words of one edit are enough: two edits are not searched";
  options.max_results = 5;
  options.max_edits = 1;
  EXPECT_EQ(near_words(lexicon, "kaleo", options).words, (Words{{"kalea", 1, 2}, {"kale", 1, 1}}));
}

TEST_F(ApproximateTest, JoiningBytesMakeOneCharacterAndIgnoredBytesNone) {
  // Letter code: "4e" is one accented letter, "9" marks a capital.
  const Network& lexicon = load(paths({{"E", "4et4e"}, {"D", "9donostia"}}));
  ApproximateOptions coded;
  coded.joining_bytes = "2345";
  coded.ignored_bytes = "9";
  struct Case {
    const char* name;
    const char* typed;
    ApproximateOptions options;
    Words want;
  };
  const Case cases[] = {
      {"an accented letter replaced is one edit", "at4e", coded, {{"4et4e", 1, 1}}},
      {"byte by byte it is two", "at4e", {}, {{"4et4e", 2, 1}}},
      {"an accent left out is one edit", "et4e", coded, {{"4et4e", 1, 1}}},
      {"the capital mark does not count", "donotsia", coded, {{"9donostia", 1, 1}}},
      {"a word that differs by the mark alone is the word itself", "donostia", coded, {}},
      {"a joining byte at the end stands alone", "4et4", coded, {{"4et4e", 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(near_words(lexicon, c.typed, c.options).words, c.want);
  }
}

TEST_F(ApproximateTest, EpsilonAndOtherOnTheSide) {
  // "kale" spelled with an empty lower symbol inside; "**OTHER**" spells no
  // known character, so "kalex" is not offered for it.
  const Network& lexicon = load("0 1 k\n1 2 a\n2 3 X:0\n3 4 l\n4 5 e\n5\n5 6 ?\n6\n");
  EXPECT_EQ(near_words(lexicon, "kalx").words, (Words{{"kale", 1, 1}}));
  EXPECT_EQ(near_words(lexicon, "kalexy").words, (Words{{"kale", 2, 1}}));
}

TEST_F(ApproximateTest, TheVisitBudgetCutsAWalkThatBranches) {
  // Two empty loops on the side make the paths of the start state grow
  // without end; the walk ends at the budget, or at the path limit.
  const Network& loops = load("0 0 x:0\n0 0 y:0\n0 1 a\n1\n");
  ApproximateOptions options;
  options.visit_budget = 50'000;
  const ApproximateResult cut = near_words(loops, "b", options);
  EXPECT_TRUE(cut.budget_exhausted);
  EXPECT_LE(cut.visits, options.visit_budget + 1);
  EXPECT_FALSE(cut.words.empty()) << "what was found before the cut is kept";
  EXPECT_EQ(cut.words.front().text, "a");

  const Network& lexicon = load(paths({{"M", "mendi"}, {"K", "kale"}}));
  options.visit_budget = 3;
  const ApproximateResult tight = near_words(lexicon, "kalx", options);
  EXPECT_TRUE(tight.budget_exhausted);
  EXPECT_TRUE(tight.words.empty());
}

TEST_F(ApproximateTest, RefusesWhatItCannotWalk) {
  const Network& lexicon = load(paths({{"M", "mendi"}}));
  ApproximateOptions options;
  for (const int edits : {0, kMaxApproximateEdits + 1}) {
    options.max_edits = edits;
    EXPECT_TRUE(near_words(lexicon, "mendu", options).words.empty()) << edits;
  }
  EXPECT_TRUE(near_words(lexicon, std::string(kMaxApproximateChars + 1, 'm')).words.empty());

  set_ = kit_.load_for_lookup(file_of({net(paths({{"M", "mendi"}}))}, Layout::kCompact0));
  ASSERT_NE(set_, nullptr);
  EXPECT_TRUE(near_words(set_->lookup, "mendu").words.empty()) << "a compacted network is not walked";
}

// A random network over letters that exercise the character rules: "4"
// joins the byte after it, "9" is ignored, "ab" and "4e" are symbols of two
// bytes, "0" is empty on its side and "?" spells nothing known.  `acyclic`
// networks only lead to higher states; the others may loop, on empty
// symbols too.
std::string random_lexicon(std::mt19937& rng, bool acyclic) {
  const std::string lower[] = {"a", "b", "c", "e", "4", "9", "ab", "4e", "0", "?"};
  auto label = [&]() {
    const std::string& side = lower[rng() % std::size(lower)];
    if (side == "?") return side;
    return (rng() % 2 ? "X:" : "Y:") + side;
  };
  return random_att_lines(rng, 2, 10, acyclic, label, [&] { return static_cast<int>(rng() % 4); });
}

std::string random_word(std::mt19937& rng) {
  const char* letters[] = {"a", "b", "c", "e", "4", "9", "4e"};
  std::string word;
  for (std::size_t n = 1 + rng() % 6; n > 0; --n) word += letters[rng() % std::size(letters)];
  return word;
}

TEST_F(ApproximateTest, TheWalkWithTablesFindsWhatThePlainWalkFinds) {
  // Whenever the plain walk is not cut, the others give the same words,
  // edits, readings and order, for every edit count and number asked: a
  // one-off search, and a NearWords kept for the network (asked again for
  // the same word, it answers from the walk it kept; after some searches it
  // leaves states by what they can reach).
  std::mt19937 rng(20261217);
  ApproximateOptions options;
  options.joining_bytes = "4";
  options.ignored_bytes = "9";
  options.visit_budget = 5'000;
  int compared = 0;
  for (int round = 0; round < 160; ++round) {
    const bool acyclic = round % 4 != 0;
    const std::string lines = random_lexicon(rng, acyclic);
    SCOPED_TRACE("network " + std::to_string(round) + ":\n" + lines);
    const Network& lexicon = load(lines);
    NearWords kept(lexicon, options);
    for (int w = 0; w < 12; ++w) {
      const std::string word = random_word(rng);
      for (const int edits : {1, 2, 3}) {
        for (const std::size_t asked : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
          SCOPED_TRACE(word + ", edits " + std::to_string(edits) + ", asked " + std::to_string(asked));
          options.max_edits = edits;
          options.max_results = asked;
          const ApproximateResult plain = near_words_plain(lexicon, word, options);
          const ApproximateResult fresh = near_words(lexicon, word, options);
          const ApproximateResult again = kept.find(word, options);
          if (plain.budget_exhausted) continue;
          ++compared;
          EXPECT_EQ(fresh.words, plain.words);
          EXPECT_FALSE(fresh.budget_exhausted);
          // One edit: both walk once, every arc of a state gone on from and
          // every state entered counted, whatever the walk skips.
          if (edits == 1) {
            EXPECT_EQ(fresh.visits, plain.visits);
          }
          EXPECT_EQ(again.words, plain.words);
          EXPECT_FALSE(again.budget_exhausted);
        }
      }
    }
  }
  EXPECT_GT(compared, 2000) << "too few searches ended within the budget to compare";
}

// Arcs "a" from state 0 out to state 12 and arcs "b" (every third "c") back
// down to 0, in AT&T lines without the final states.
std::string chain_out_and_back() {
  std::string lines;
  for (int s = 0; s < 12; ++s) lines += std::to_string(s) + " " + std::to_string(s + 1) + " a\n";
  for (int s = 12; s > 0; --s) lines += std::to_string(s) + " " + std::to_string(s - 1) + (s % 3 ? " b\n" : " c\n");
  return lines;
}

TEST_F(ApproximateTest, StatesThatReachTheEndOnlyThroughLowerStates) {
  // A chain out and a chain back to the final start state: what a state can
  // still reach comes from states numbered before it; the words found must
  // not suffer for it.
  const std::string lines = chain_out_and_back() + "0\n";
  const Network& ladder = load(lines);
  ApproximateOptions options;
  options.max_results = 100;
  NearWords kept(ladder, options);  // asked often enough to make its tables
  for (const int edits : {1, 2, 3, 2, 1})
    for (const char* word : {"abb", "aabc", "aaabcbb", "aaaabcbbcb", "aaaaaaabbcbbcbbcb", "ab", "b"}) {
      SCOPED_TRACE(std::string(word) + ", edits " + std::to_string(edits));
      options.max_edits = edits;
      const ApproximateResult plain = near_words_plain(ladder, word, options);
      ASSERT_FALSE(plain.budget_exhausted);
      EXPECT_EQ(kept.find(word, options).words, plain.words);
    }
}

TEST_F(ApproximateTest, WhatALoopReachesThroughTheStatesItLeadsTo) {
  // A loop out and back to the final start state, and a branch from its
  // middle to a second final state: the branch's letters are within reach of
  // every state of the loop only through the states after it.
  const std::string lines = chain_out_and_back() + "6 13 p\n13 14 q\n14 15 r\n15 16 s\n16 17 t\n0\n17\n";
  const Network& branching = load(lines);
  ApproximateOptions options;
  options.max_results = 100;
  NearWords kept(branching, options);
  const char* words[] = {"aaaaaapqrsz", "aaaaapqrst", "aaaaaaqprst", "abaaaaapqrst", "aaaaaapqst", "aaaaaazqrst"};
  for (int round = 0; round < 4; ++round)
    for (const int edits : {1, 2, 3}) {
      options.max_edits = edits;
      for (const char* word : words) {
        SCOPED_TRACE(std::string(word) + ", edits " + std::to_string(edits));
        const ApproximateResult plain = near_words_plain(branching, word, options);
        ASSERT_FALSE(plain.budget_exhausted);
        ASSERT_FALSE(plain.words.empty());
        EXPECT_EQ(kept.find(word, options).words, plain.words);
      }
    }
}

TEST_F(ApproximateTest, AWalkCutByTheBudgetEndsAsThePlainWalkDoes) {
  // Every budget up to the whole walk: where the walk with tables runs out,
  // the answer is the plain walk's, cut at the same step.
  const Network& lexicon = load(paths({{"A", "kalea"}, {"B", "kale"}, {"C", "kaleak"}, {"D", "mendi"}, {"E", "kalean"}}));
  ApproximateOptions options;
  for (std::uint64_t budget = 1; budget < 400; ++budget) {
    options.visit_budget = budget;
    const ApproximateResult plain = near_words_plain(lexicon, "kaleo", options);
    const ApproximateResult ours = near_words(lexicon, "kaleo", options);
    if (ours.budget_exhausted) {
      EXPECT_EQ(ours.words, plain.words) << budget;
      EXPECT_EQ(ours.visits, plain.visits) << budget;
    } else if (!plain.budget_exhausted) {
      EXPECT_EQ(ours.words, plain.words) << budget;
    }
    if (!plain.budget_exhausted) {
      EXPECT_FALSE(ours.budget_exhausted) << budget;
    }
  }
}

}  // namespace
}  // namespace vastrel::fst

namespace vastrel::fst {
namespace {

TEST_F(ApproximateTest, WordsAtTheCharacterLimit) {
  // Forms of 62 to 64 characters, and typos at their ends: the last
  // characters of a word as long as the limit are compared like the first,
  // and a word past the limit has no near words.
  std::string base;
  for (int i = 0; i < 70; ++i) base += static_cast<char>('a' + (i * 7) % 5);
  const std::string f62 = base.substr(0, 62), f63 = base.substr(0, 63), f64 = base.substr(0, 64);
  std::string f64x = f64;
  f64x.back() = 'x';
  const Network& lexicon = load(paths({{"A", f62}, {"B", f63}, {"C", f64}, {"D", f64x}}));
  ApproximateOptions options;
  options.max_results = 100;
  const auto swap_end = [](std::string w) {
    std::swap(w[w.size() - 1], w[w.size() - 2]);
    return w;
  };
  const struct {
    std::string word;
    Words expected;
  } cases[] = {
      {f64.substr(0, 63) + "z", {{f63, 1, 1}, {f64, 1, 1}, {f64x, 1, 1}, {f62, 2, 1}}},
      {swap_end(f64), {{f63, 1, 1}, {f64, 1, 1}, {f62, 2, 1}, {f64x, 2, 1}}},
      {f63 + "q", {{f63, 1, 1}, {f64, 1, 1}, {f64x, 1, 1}, {f62, 2, 1}}},
      {"z" + f63.substr(1), {{f63, 1, 1}, {f62, 2, 1}, {f64, 2, 1}, {f64x, 2, 1}}},
      {f64 + "a", {}},  // 65 characters
  };
  NearWords kept(lexicon, options);
  for (int round = 0; round < 5; ++round)  // from the 16th search on, with the tables of what states reach
    for (const auto& c : cases) {
      SCOPED_TRACE(c.word);
      const ApproximateResult plain = near_words_plain(lexicon, c.word, options);
      ASSERT_FALSE(plain.budget_exhausted);
      EXPECT_EQ(plain.words, c.expected);
      for (const int edits : {1, 2, 3}) {
        options.max_edits = edits;
        EXPECT_EQ(kept.find(c.word, options).words, near_words_plain(lexicon, c.word, options).words) << edits;
      }
      options.max_edits = 2;
    }
}

TEST_F(ApproximateTest, AWalkIsCutExactlyWhenItsWholeCountIsOverTheBudget) {
  // A search that counts V steps in all is whole with a budget of V and cut
  // with V - 1, where it gives the plain walk's answer: on random networks,
  // a one-off search and one made after the tables of what states reach.
  std::mt19937 rng(917);
  ApproximateOptions options;
  options.joining_bytes = "4";
  options.ignored_bytes = "9";
  options.max_results = 100;
  int boundaries = 0;
  for (int round = 0; round < 40; ++round) {
    const std::string lines = random_lexicon(rng, round % 3 != 0);
    SCOPED_TRACE("network " + std::to_string(round) + ":\n" + lines);
    const Network& lexicon = load(lines);
    NearWords kept(lexicon, options);
    for (const char* warm : {"a", "b", "c", "e", "ab", "ac", "ae", "ba", "bc", "be", "ca", "cb", "ce", "ea", "eb", "ec"})
      kept.find(warm, options);
    for (int w = 0; w < 12; ++w) {
      const std::string word = random_word(rng);
      options.max_edits = 1 + w % 3;
      for (const bool tables : {false, true}) {
        SCOPED_TRACE(word + ", edits " + std::to_string(options.max_edits) + (tables ? ", kept" : ", one-off"));
        const auto search = [&] { return tables ? kept.find(word, options) : near_words(lexicon, word, options); };
        options.visit_budget = 20'000;
        const ApproximateResult whole = search();
        if (whole.budget_exhausted) continue;
        ++boundaries;
        options.visit_budget = whole.visits;
        const ApproximateResult just = search();
        EXPECT_FALSE(just.budget_exhausted);
        EXPECT_EQ(just.words, whole.words);
        EXPECT_EQ(just.visits, whole.visits);
        options.visit_budget = whole.visits - 1;
        const ApproximateResult over = search();
        const ApproximateResult plain = near_words_plain(lexicon, word, options);
        EXPECT_EQ(over.words, plain.words);
        EXPECT_EQ(over.budget_exhausted, plain.budget_exhausted);
      }
    }
  }
  EXPECT_GT(boundaries, 500);
}

}  // namespace
}  // namespace vastrel::fst
