// The fast way of the common case against the general search: on seeded
// random networks every word gives the same results in the same order, the
// same messages, and the budget runs out at the same step (every small budget
// is tried, so a step counted differently shows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "fst/lookup.h"

namespace vastrel::fst {
namespace {

using testing::Capture;
using testing::file_of;
using testing::net;
using testing::random_att_lines;

struct Outcome {
  std::vector<std::string> results;
  bool exhausted = false;
  std::string errors;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << (o.exhausted ? "[exhausted]" : "") << o.errors;
  for (const std::string& r : o.results) out << " <" << r << ">";
  return out;
}

class FastPathTest : public ::testing::Test {
 protected:
  // The results as texts: from the labels with path_to_text, or as
  // search_texts writes them (`texts`).
  Outcome lookup(const NetworkSet& set, const std::string& word, Direction direction, bool fast,
                 std::uint64_t budget, int stop_after = 0, bool texts = false) {
    Capture errors;
    kit_.set_streams(errors.stream(), errors.stream());
    kit_.set_fast_path(fast);
    kit_.set_visit_budget(budget);
    Outcome o;
    auto tokens = kit_.tokenize(set, direction, word);
    if (texts) {
      kit_.search_texts(tokens, set, direction, [&](const char* text, int length) {
        o.results.emplace_back(text);
        if (length != kTextCap) {
          EXPECT_EQ(static_cast<std::size_t>(length), o.results.back().size());
        }
        if (kit_.result_number() == stop_after) kit_.stop_search();
      });
    } else {
      kit_.search(tokens, set, direction, [&](std::span<const Label> path) {
        char text[kTextCap];
        path_to_text(path, output_side(direction), text, kTextCap);
        o.results.emplace_back(text);
        if (kit_.result_number() == stop_after) kit_.stop_search();
      });
    }
    o.exhausted = kit_.budget_exhausted();
    o.errors = errors.text();
    return o;
  }

  // Both ways agree on `word` without a budget, with every budget up to the
  // one the whole search needs, and when the caller stops after each result.
  // A cycle can make the search exponential: `whole` is then a large budget
  // rather than none.
  void expect_same(const NetworkSet& set, const std::string& word, Direction direction, std::uint64_t whole_budget) {
    SCOPED_TRACE("word \"" + word + "\"");
    const Outcome whole = lookup(set, word, direction, false, whole_budget);
    ASSERT_EQ(lookup(set, word, direction, true, whole_budget), whole);
    ASSERT_EQ(lookup(set, word, direction, true, whole_budget, 0, true), whole) << "texts";
    ASSERT_EQ(lookup(set, word, direction, false, whole_budget, 0, true), whole) << "texts, general search";
    // Every budget while they are small, then a quarter more each time.
    for (std::uint64_t budget = 1; budget < 20'000; budget = budget < 200 ? budget + 1 : budget * 5 / 4) {
      const Outcome general = lookup(set, word, direction, false, budget);
      ASSERT_EQ(lookup(set, word, direction, true, budget), general) << "budget " << budget;
      ASSERT_EQ(lookup(set, word, direction, true, budget, 0, true), general) << "texts, budget " << budget;
      if (!general.exhausted) break;
    }
    for (int stop = 1; stop <= static_cast<int>(std::min<std::size_t>(whole.results.size(), 20)); ++stop) {
      const Outcome general = lookup(set, word, direction, false, whole_budget, stop);
      ASSERT_EQ(lookup(set, word, direction, true, whole_budget, stop), general);
      ASSERT_EQ(lookup(set, word, direction, true, whole_budget, stop, true), general) << "texts";
    }
  }

  Kit kit_;
};

// A random network over the symbols a, b, c as AT&T lines: labels single or
// paired, epsilon on either side; `acyclic` networks only lead to higher
// states.  Every state can be reached; some get a dozen arcs, so that arcs
// are read in blocks.
std::string random_network(std::mt19937& rng, bool acyclic) {
  const std::string symbols[] = {"a", "b", "c", "0"};
  auto label = [&]() {
    const std::string& upper = symbols[rng() % 4];
    const std::string& lower = symbols[rng() % 4];
    if (upper == lower) return upper == "0" ? std::string("a:0") : upper;
    return upper + ":" + lower;
  };
  return random_att_lines(rng, 2, 9, acyclic, label, [&] { return rng() % 6 == 0 ? 9 + static_cast<int>(rng() % 8) : static_cast<int>(rng() % 3); });
}

TEST_F(FastPathTest, AgreesWithTheGeneralSearchOnRandomNetworks) {
  std::mt19937 rng(20261216);
  const std::vector<std::string> words = {"", "a", "b", "ab", "ba", "abc", "cab", "aab", "bcab", "abcabc", "x", "ax"};
  for (int round = 0; round < 80; ++round) {
    const bool acyclic = round % 3 != 0;
    const std::string lines = random_network(rng, acyclic);
    SCOPED_TRACE("network " + std::to_string(round) + ":\n" + lines);
    Capture load_errors;
    kit_.set_streams(load_errors.stream(), load_errors.stream());
    auto set = kit_.load_for_lookup(file_of({net(lines)}));
    ASSERT_NE(set, nullptr) << load_errors.text();
    // Epsilon cycles make searches run to the path limit: fewer words there.
    const std::size_t word_count = acyclic ? words.size() : 4;
    for (Direction d : {Direction::kAnalysis, Direction::kGeneration})
      for (std::size_t i = 0; i < word_count; ++i) expect_same(*set, words[i], d, acyclic ? 0 : 100'000);
  }
}

TEST_F(FastPathTest, AgreesOnAStartStateOfManySymbols) {
  // More symbols than can be looked up by number, with arcs that read
  // nothing between them: the arcs of the first token are found by search
  // and keep their place among the others.  With an arc that reads nothing
  // after every symbol, the lists would be too long and are not made.
  auto start_state = [](int every) {
    std::string lines;
    for (int i = 0; i < 1200; ++i) {
      lines += "0 1 s" + std::to_string(i) + "\n";
      if (i % every == 7 % every) lines += "0 2 a:0\n";
    }
    return lines + "0 1 b\n2 1 s5\n2 1 s1199:b\n1\n";
  };
  struct Case {
    const char* name;
    int every;
    std::size_t results;
  } cases[] = {{"listed", 1200, 2}, {"not listed", 1, 1201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = kit_.load_for_lookup(file_of({net(start_state(c.every))}));
    ASSERT_NE(set, nullptr);
    for (Direction d : {Direction::kAnalysis, Direction::kGeneration})
      for (const std::string word : {"s5", "s1199", "b", "s1199s5", "", "x"}) expect_same(*set, word, d, 0);
    EXPECT_EQ(set->search_tables[0].start.made, c.every != 1);
    const Outcome s5 = lookup(*set, "s5", Direction::kAnalysis, true, 0);
    EXPECT_EQ(s5.results.size(), c.results);
    EXPECT_EQ(std::count(s5.results.begin(), s5.results.end(), "s5"), 1);
  }
}

TEST_F(FastPathTest, AgreesAtThePathLimit) {
  // Paths just within and just past the limit, followed to the end or passed
  // by as leading nowhere for the input: the fast way may only pass a state
  // by when no path below it can reach the limit.
  auto chain = [](std::size_t length, const char* label) {
    std::string lines = "0 1 a\n";
    for (std::size_t i = 1; i <= length; ++i) lines += std::to_string(i) + " " + std::to_string(i + 1) + " " + label + "\n";
    return lines + std::to_string(length + 1) + "\n";
  };
  struct Case {
    const char* name;
    std::string lines;
    std::string word;
  } cases[] = {
      {"a path of as many labels as the limit", chain(kPathLimit - 1, "x:0"), "a"},
      {"one label more", chain(kPathLimit, "x:0"), "a"},
      {"one label more, on the way of nothing", chain(kPathLimit, "x:0"), "ab"},
      {"one label more, consuming the input", chain(kPathLimit, "b"), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = kit_.load_for_lookup(file_of({net(c.lines)}));
    ASSERT_NE(set, nullptr);
    const Outcome general = lookup(*set, c.word, Direction::kAnalysis, false, 0);
    EXPECT_EQ(lookup(*set, c.word, Direction::kAnalysis, true, 0), general);
    const Outcome tight = lookup(*set, c.word, Direction::kAnalysis, false, kPathLimit);
    EXPECT_EQ(lookup(*set, c.word, Direction::kAnalysis, true, kPathLimit), tight);
  }
}

}  // namespace
}  // namespace vastrel::fst
