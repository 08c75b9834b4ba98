// The slots and the rules' lookup over the kit, as both lemmatizer libraries
// use them.
#include "lemmatizer/exports/slots.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lemmatizer/exports/library.h"
#include "lemmatizer/fst/writer.h"
#include "platform/codepage.h"
#include "tests/lemmatizer/pair_transducer.h"
#include "tests/platform/temp_dir.h"

namespace vastrel::exports {
namespace {

using tolmeda::testing::TempDir;
using tolmeda::testing::transducer_of_pairs;

// good and bad write the same file name on every call, so repeated calls overwrite the file rather
// than adding new ones.
class SlotsTest : public ::testing::Test {
 protected:
  std::string good() { return dir_.write("good.fst", transducer_of_pairs({{"IZE/etxe", "etxe"}})); }
  std::string bad() { return dir_.write("bad.fst", "not a transducer"); }

  TempDir dir_;
  Slots slots_;
};

TEST_F(SlotsTest, CountsLoadsAndEmptiesEverySlotOnRelease) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(slots_.load(good().c_str()), 1);
  // Two successful loads count 2 even though both go into slot 1.
  EXPECT_EQ(slots_.load(good().c_str()), 1);
  EXPECT_EQ(slots_.loaded_count(), 2);
  EXPECT_EQ(slots_.load(bad().c_str()), 0);
  EXPECT_EQ(slots_.loaded_count(), 2) << "a failed reload keeps the count";
  EXPECT_EQ(slots_.set(1), nullptr) << "and empties slot 1";
  EXPECT_EQ(slots_.load(dir_.file("missing.fst").c_str()), 0);
  // A null path is refused with 0, like a missing file.
  EXPECT_EQ(slots_.load(nullptr), 0);
  EXPECT_EQ(slots_.loaded_count(), 2);
  ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(slots_.load(good().c_str()), 1);
  EXPECT_NE(slots_.set(1), nullptr);
  // Only slot 1 is ever filled; every other index, including 0 and negative ones, gives null.
  for (int slot : {0, 2, 3, 4, 5, 6, -1}) EXPECT_EQ(slots_.set(slot), nullptr) << slot;
  slots_.release();
  EXPECT_EQ(slots_.loaded_count(), 0);
  EXPECT_EQ(slots_.set(1), nullptr);
}

// fst::kit() is one shared object, so its settings are set to true by hand before a load to see
// whether that load resets them.
TEST_F(SlotsTest, SetsTheKitUpOnlyWhenNothingIsLoaded) {
  fst::Kit& kit = fst::kit();
  kit.set_loop_limit(true);
  kit.set_progress_display(true);
  ASSERT_EQ(slots_.load(good().c_str()), 1);
  EXPECT_FALSE(kit.loop_limit());
  EXPECT_FALSE(kit.progress_display());

  kit.set_loop_limit(true);
  ASSERT_EQ(slots_.load(good().c_str()), 1);
  EXPECT_TRUE(kit.loop_limit()) << "a second load does not set the kit up again";

  kit.set_loop_limit(true);
  EXPECT_EQ(slots_.load(dir_.file("missing.fst").c_str()), 0);
  // After the release nothing is loaded, yet a missing file still leaves the kit untouched; only
  // the good load that follows resets it.
  slots_.release();
  EXPECT_EQ(slots_.load(dir_.file("missing.fst").c_str()), 0);
  EXPECT_TRUE(kit.loop_limit()) << "a file that does not open sets nothing up";
  ASSERT_EQ(slots_.load(good().c_str()), 1);
  EXPECT_FALSE(kit.loop_limit());
  slots_.release();
}

// The folder name holds ñ. The load must open the file whether the path is given in code page 1252
// or in UTF-8.
TEST_F(SlotsTest, OpensAPathGivenInTheAnsiCodePage) {
  std::filesystem::create_directory(dir_.path() / "I\u00f1aki");
  const std::string utf8 = dir_.write("I\u00f1aki/lexikoa.fst", transducer_of_pairs({{"IZE/etxe", "etxe"}}));
  EXPECT_EQ(slots_.load(platform::cp1252_from_utf8(utf8).c_str()), 1);
  EXPECT_EQ(slots_.load(utf8.c_str()), 1);
  slots_.release();
}

// Collects what a search reports.
class Results : public lemmas::ResultSink {
 public:
  // stop_after 0 never stops. Otherwise the sink answers false on result number stop_after, and
  // that result is still recorded.
  explicit Results(int stop_after = 0) : stop_after_(stop_after) {}
  bool result(int k, std::string_view text, bool capped) override {
    texts.push_back(std::to_string(k) + ":" + std::string(text) + (capped ? " (capped)" : ""));
    return stop_after_ == 0 || k < stop_after_;
  }
  std::vector<std::string> texts;

 private:
  int stop_after_;
};

TEST_F(SlotsTest, LooksUpBothWaysAndStopsWhenTheSinkSaysSo) {
  // The fourth analysis, IZE/ and 200 x's, is 204 characters long and comes back capped as IZE/
  // and 195 x's, 199 characters in all.
  ASSERT_EQ(slots_.load(dir_.write("l.fst", transducer_of_pairs({{"IZE/etxe", "etxe"},
                                                                  {"ADJ/etxe", "etxe"},
                                                                  {"IZE/etxe", "etxea"},
                                                                  {"IZE/" + std::string(200, 'x'), "etxe"}}))
                            .c_str()),
            1);
  KitLookup lookup(slots_);
  using lemmas::Direction;
  struct Case {
    const char* name;
    int slot;
    Direction direction;
    const char* input;
    int stop_after;
    int want_count;
    std::vector<std::string> want;
  };
  const std::string capped = "3:IZE/" + std::string(195, 'x') + " (capped)";
  const Case cases[] = {
      {"analysis", 1, Direction::kAnalysis, "etxe", 0, 3, {"1:IZE/etxe", "2:ADJ/etxe", capped}},
      {"generation", 1, Direction::kGeneration, "IZE/etxe", 0, 2, {"1:etxe", "2:etxea"}},
      {"stopped by the sink", 1, Direction::kAnalysis, "etxe", 1, 1, {"1:IZE/etxe"}},
      {"no match", 1, Direction::kAnalysis, "mendi", 0, 0, {}},
      {"empty slot", 2, Direction::kAnalysis, "etxe", 0, 0, {}},
      {"slot outside the table", 6, Direction::kAnalysis, "etxe", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Results results(c.stop_after);
    // The returned count includes the result on which the sink stopped, so the stopped case
    // returns 1 and records one text.
    EXPECT_EQ(lookup.search(c.slot, c.direction, c.input, results), c.want_count);
    EXPECT_EQ(results.texts, c.want);
  }
  slots_.release();
}

// A transducer made to branch: `depth` states each with two empty arcs to
// the next, then "A/B/C" over "q".  "q" has 2^depth analyses "A/B/C", and
// "A/B/C" as many generated forms "q": every search runs out of its budget,
// and each of the thousands of analyses asks for a generation.
std::string branching_transducer(int depth) {
  // Atom 2 is A/B/C and atom 3 is q, so label 1 pairs them, while label 0 is empty on both sides.
  // With depth 40 there are 42 states and 81 arcs: states 0 to 39 each have two empty arcs to the
  // next state, and state 40 has one labelled arc to the final state 41.
  fst::NetworkDescription d;
  d.atoms = {"A/B/C", "q"};
  d.labels = {{fst::kEpsilonAtom, fst::kEpsilonAtom}, {2, 3}};
  const auto states = static_cast<std::uint32_t>(depth + 2);
  d.final.assign(states, 0);
  d.final.back() = 1;
  for (std::uint32_t s = 0; s + 1 < states; ++s) {
    d.first_arc.push_back(static_cast<std::uint32_t>(d.arcs.size()));
    if (s + 2 < states) {
      d.arcs.push_back({0, s + 1});
      d.arcs.push_back({0, s + 1});
    } else {
      d.arcs.push_back({1, s + 1});
    }
  }
  // The last state has no arcs, so its first index and the closing entry both equal the arc count.
  d.first_arc.push_back(static_cast<std::uint32_t>(d.arcs.size()));
  d.first_arc.push_back(static_cast<std::uint32_t>(d.arcs.size()));
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(fst::write_transducer_file(out, {d}, fst::Layout::kStandard, &error)) << error;
  return out.str();
}

TEST_F(SlotsTest, OneWordsSearchesShareOneAllowanceAndKeepWhatTheyFoundBeforeTheCut) {
  const std::string branching = dir_.write("branching.fst", branching_transducer(40));
  // A file of under 1000 bytes still holds 2^40 paths, so the cost lies in the search and not in
  // the file.
  EXPECT_LT(branching.size(), 1000u);
  ASSERT_EQ(slots_.load(branching.c_str()), 1);
  KitLookup lookup(slots_);
  lemmas::LemmaExtractor rules(lookup);
  // begin_word starts one word's shared allowance, which every analysis and generation search for
  // that word draws from.
  lookup.begin_word();
  const int n = rules.lemmatize_word("q");
  EXPECT_TRUE(lookup.cut());
  EXPECT_LE(lookup.spent(), kWordVisitBudget);
  EXPECT_GT(lookup.spent(), fst::kSearchVisitBudget) << "a search may still take its own whole budget";
  // The first analysis's lemmas, found before the cut, are kept: its direct
  // lemma and its generated one (from the forms its search found).
  ASSERT_EQ(n, 2);
  EXPECT_EQ(rules.table().entry(0), "A/B/C");
  EXPECT_EQ(rules.table().entry(1), "A/B/q");

  // Every word has its own allowance.
  Library<lemmas::LemmaExtractor> library;
  // Two calls in a row give the same list, which shows that the first word's spending does not
  // shorten the second word's allowance.
  ASSERT_EQ(library.load(branching.c_str()), 1);
  EXPECT_STREQ(library.lemmatize("q"), "A/B/C,A/B/q");
  EXPECT_STREQ(library.lemmatize("q"), "A/B/C,A/B/q");

  // A word of an ordinary transducer is never cut, and each of its searches
  // costs one first budget.
  ASSERT_EQ(slots_.load(good().c_str()), 1);
  lookup.begin_word();
  EXPECT_EQ(rules.lemmatize_word("etxe"), 1);
  EXPECT_FALSE(lookup.cut());
  // etxe has one analysis with one slash, which asks for no generation. So exactly one search
  // runs, and spent equals one kFirstSearchBudget.
  EXPECT_EQ(lookup.spent(), kFirstSearchBudget);
  library.release();
}

}  // namespace
}  // namespace vastrel::exports
