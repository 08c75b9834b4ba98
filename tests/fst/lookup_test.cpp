/*
 * Checks the lookup kit end to end: cutting text into symbols, the order of search results,
 * wildcard, repeat and blocking rules, the text cap, sets of several networks, compacted layouts,
 * the path limit and the visit budget, refused blocks, and how searches behave around callbacks.
 * The LookupTest fixture points the kit's error and output streams at two Captures, loads networks
 * that the writer makes from AT&T-style lines, and its lookup helper tokenizes a word and then
 * searches, turning each path into text on the direction's output side. Tests that change the fast
 * path, the visit budget or the loop limit set them back before they end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures.h"
#include "fst/describe.h"
#include "fst/lookup.h"

namespace vastrel::fst {
namespace {

using testing::Capture;
using testing::file_of;
using testing::net;

// All six layouts, the standard one included, so every compacted form is compared against a
// standard load.
constexpr Layout kAllLayouts[] = {Layout::kStandard, Layout::kCompact0, Layout::kCompact1,
                                  Layout::kCompact2, Layout::kCompact3, Layout::kCompact4};

class LookupTest : public ::testing::Test {
 protected:
  // errors_ and output_ are declared before kit_, so they are built before it and closed only
  // after kit_ is destroyed.
  LookupTest() { kit_.set_streams(errors_.stream(), output_.stream()); }

  std::unique_ptr<NetworkSet> load(const std::vector<NetworkDescription>& networks,
                                   Layout layout = Layout::kStandard) {
    // A null result fails the expectation with the messages gathered so far, but null is still
    // returned; callers assert or dereference it.
    auto set = kit_.load_for_lookup(file_of(networks, layout));
    EXPECT_NE(set, nullptr) << errors_.text();
    return set;
  }

  // Every result of a lookup as text, in search order.
  std::vector<std::string> lookup(const NetworkSet& set, std::string_view word,
                                  Direction direction = Direction::kAnalysis) {
    std::vector<std::string> results;
    auto tokens = kit_.tokenize(set, direction, word);
    // The callback checks that result_number counts the results from 1 in step with the list, and
    // the count the search returns must equal the number of callbacks.
    const int count = kit_.search(tokens, set, direction, [&](std::span<const Label> path) {
      char text[kTextCap];
      path_to_text(path, output_side(direction), text, kTextCap);
      results.emplace_back(text);
      EXPECT_EQ(kit_.result_number(), static_cast<int>(results.size()));
    });
    EXPECT_EQ(count, static_cast<int>(results.size()));
    return results;
  }

  std::vector<std::string> token_names(const NetworkSet& set, std::string_view text,
                                       Direction direction = Direction::kAnalysis) {
    std::vector<std::string> names;
    // kNoSymbol is shown as "$": every list tokenize returns ends with it, so each expected list
    // below ends in "$".
    for (SymbolId s : kit_.tokenize(set, direction, text)) names.push_back(s == kNoSymbol ? "$" : symbols().text(s));
    return names;
  }

  Capture errors_;
  Capture output_;
  Kit kit_;
};

using Strings = std::vector<std::string>;

// Analysis reads the lower side, whose symbols here are a, b, ab, abcd and y. For "abcx" the
// longest-match walk goes past "ab" toward "abcd", fails at x, falls back to "ab", and c and x,
// having no symbol, become OTHER each.
TEST_F(LookupTest, CutsTextIntoSymbolsByLongestMatch) {
  auto plain = load({net("0 1 a\n0 1 b\n0 1 ab\n0 1 abcd\n0 1 x:y\n1\n")});
  auto with_other = load({net("0 1 abc\n0 1 ?\n1\n")});
  auto without_other = load({net("0 1 abc\n1\n")});
  struct Case {
    const char* name;
    const NetworkSet* set;
    std::string_view text;
    Direction direction;
    Strings want;
  } cases[] = {
      {"longest match", plain.get(), "ab", Direction::kAnalysis, {"ab", "$"}},
      {"prefix then longer", plain.get(), "aab", Direction::kAnalysis, {"a", "ab", "$"}},
      {"back to the last symbol", plain.get(), "abcx", Direction::kAnalysis,
       {"ab", "**OTHER**", "**OTHER**", "$"}},
      {"letters that start no longer symbol", plain.get(), "bxbab", Direction::kAnalysis,
       {"b", "**OTHER**", "b", "ab", "$"}},
      {"a NUL byte", plain.get(), std::string_view("b\0a", 3), Direction::kAnalysis, {"b", "**EPSILON**", "a", "$"}},
      {"wildcards", plain.get(), "a&*", Direction::kAnalysis, {"a", "&", "*", "$"}},
      {"analysis uses the lower side", plain.get(), "xy", Direction::kAnalysis, {"**OTHER**", "y", "$"}},
      {"generation uses the upper side", plain.get(), "xy", Direction::kGeneration, {"x", "**OTHER**", "$"}},
      {"empty text", plain.get(), "", Direction::kAnalysis, {"$"}},
      // Without OTHER in the alphabet the walked bytes become one OTHER;
      // with it, every byte without a symbol is one.
      {"unknown prefix, no OTHER", without_other.get(), "abx", Direction::kAnalysis, {"**OTHER**", "**OTHER**", "$"}},
      {"unknown prefix, OTHER", with_other.get(), "abx", Direction::kAnalysis,
       {"**OTHER**", "**OTHER**", "**OTHER**", "$"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(token_names(*c.set, c.text, c.direction), c.want);
  }
}

// Every one of the 200000 label entries is the same number, so all of them name the one
// 20000-character symbol.
TEST_F(LookupTest, InputTablesTakeEachSymbolOnce) {
  // A label list may name the same long symbol over and over; the tables
  // are built from the distinct symbols, so the cost follows the file's
  // size rather than the labels times the name's length (here 4e9 steps).
  const std::string name(20000, 'a');
  const long long count = 200000;
  std::string labels = testing::num(count) + testing::num(1);
  for (long long i = 0; i < count; ++i) labels += testing::num(2);
  const std::string body = testing::num(1) + testing::num(0) + testing::num(1 << 8) + testing::num(0) +
                           testing::num(1) + testing::num(2) + testing::str(name) + labels;
  auto set = kit_.load_for_lookup(testing::file_from_records(testing::record(body), 1));
  ASSERT_NE(set, nullptr) << errors_.text();
  // The name matches whole, and the extra a, with no symbol of its own, is cut into OTHER; the
  // name is also found on the generation side.
  EXPECT_EQ(token_names(*set, name + "a"), (Strings{name, "**OTHER**", "$"}));
  EXPECT_EQ(token_names(*set, name, Direction::kGeneration), (Strings{name, "$"}));
}

TEST_F(LookupTest, ReportsResultsInSearchOrder) {
  struct Case {
    const char* name;
    NetworkDescription network;
    const char* word;
    Direction direction;
    Strings want;
  } cases[] = {
      {"arcs in file order", net("0 1 x:a\n0 1 y:a\n0 1 z:a\n1\n"), "a", Direction::kAnalysis, {"x", "y", "z"}},
      {"final state before the epsilon arc leaving it", net("0 1 a\n1 2 b:0\n1\n2\n"), "a", Direction::kAnalysis,
       {"a", "ab"}},
      {"empty input on a final start", net("0\n"), "", Direction::kAnalysis, {""}},
      {"nothing matches", net("0 1 a\n1\n"), "b", Direction::kAnalysis, {}},
      {"OTHER matches only OTHER arcs", net("0 1 ?\n0 1 a\n1\n"), "q", Direction::kAnalysis, {"**OTHER**"}},
      {"generation", net("0 1 x:a\n1 2 +N:0\n2\n"), "x+N", Direction::kGeneration, {"a"}},
      {"epsilon arcs on the way", net("0 1 p:0\n1 2 a\n2 3 q:0\n3\n2\n"), "a", Direction::kAnalysis, {"pa", "paq"}},
  };
  // Results follow arc order in the file, and a final state is reported before the epsilon arcs
  // leaving it are followed: "pa" comes before "paq".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = load({c.network});
    EXPECT_EQ(lookup(*set, c.word, c.direction), c.want);
  }
}

TEST_F(LookupTest, AppliesTheStarAndAnyRulesAndBlocking) {
  // b, none to two a (or one x), then eight b: a wildcard early in a word
  // of more than eight tokens.
  auto eight_b = [](int from, int first) {
    std::string lines = std::to_string(from) + " " + std::to_string(first) + " b\n";
    for (int i = first; i < first + 7; ++i) lines += std::to_string(i) + " " + std::to_string(i + 1) + " b\n";
    return lines + std::to_string(first + 7) + "\n";
  };
  // State 1 is reached after b, 2 and 3 after one and two a, 4 after x, and each is followed by
  // eight b; "ba*bbbbbbbb" thus yields 9, 10 and 11 letters for zero, one and two a.
  const NetworkDescription long_tail =
      net("0 1 b\n1 2 a\n2 3 a\n1 4 x\n" + eight_b(1, 5) + eight_b(2, 13) + eight_b(3, 21) + eight_b(4, 29));
  NetworkDescription with_blocking = net("0 1 a\n0 1 5\n1\n");
  // With the property, & matches 5, which the default set blocks, so the property's list takes the
  // place of the default set rather than adding to it.
  with_blocking.properties.emplace_back("BLOCKING-SYMBOLS", PropertyValue{std::vector<std::string>{"a"}});
  struct Case {
    const char* name;
    NetworkDescription network;
    const char* word;
    Strings want;
  } cases[] = {
      {"a* is zero, one or more a", net("0 1 a\n1 2 a\n0\n1\n2\n"), "a*", {"", "a", "aa"}},
      {"star after a prefix", net("0 1 b\n1 2 a\n2 3 a\n3 4 c\n1\n2\n3\n4\n"), "ba*", {"b", "ba", "baa"}},
      {"& skips default blocking symbols", net("0 1 a\n0 1 5\n0 1 <\n0 1 b\n1\n"), "&", {"a", "b"}},
      {"& and a blocking property", with_blocking, "&", {"5"}},
      {"& matches a literal & too", net("0 1 &\n1\n"), "&", {"&"}},
      // In repeat mode an epsilon step is not taken over a blocking symbol.
      {"repeat blocks epsilon over #", net("0 1 a\n1 2 #:0\n2 3 a\n1\n3\n"), "a*", {"a"}},
      {"repeat crosses other epsilons", net("0 1 a\n1 2 x:0\n2 3 a\n1\n3\n"), "a*", {"a", "axa"}},
      {"without repeat # is crossed", net("0 1 a\n1 2 #:0\n2 3 a\n1\n3\n"), "aa", {"a#a"}},
      {"star in a long word", long_tail, "ba*bbbbbbbb", {"bbbbbbbbb", "babbbbbbbb", "baabbbbbbbb"}},
      {"& in a long word", long_tail, "b&bbbbbbbb", {"babbbbbbbb", "bxbbbbbbbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = load({c.network});
    EXPECT_EQ(lookup(*set, c.word), c.want);
  }
}

TEST_F(LookupTest, CapsTheText) {
  // Texts of 199 characters fit a cap of 200; the symbol that would reach
  // 200 is left out and the cap returned.
  NetworkDescription chain;
  const std::string long_name(150, 'L');
  chain = net("0 1 " + long_name + "\n1 2 " + std::string(49, 'm') + "\n2 3 n\n3 4 " + std::string(40, 'o') + "\n4\n2\n3\n");
  auto set = load({chain});
  std::vector<std::pair<int, std::string>> got;
  kit_.search(kit_.tokenize(*set, Direction::kAnalysis, long_name + std::string(49, 'm') + "n" + std::string(40, 'o')),
              *set, Direction::kAnalysis, [&](std::span<const Label> path) {
                char text[kTextCap];
                const int n = path_to_text(path, Side::kUpper, text, kTextCap);
                got.emplace_back(n, text);
              });
  // The word uses every token and ends in state 4, so exactly one result comes back: 150 L and 49
  // m make 199 characters, the n that would make the 200th is left out along with all that
  // follows, and kTextCap is returned.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kTextCap);
  EXPECT_EQ(got[0].second, long_name + std::string(49, 'm'));  // 199 characters

  struct Case {
    const char* name;
    std::string word;
    int want_length;
  } cases[] = {
      {"199 characters", long_name + std::string(49, 'm'), 199},
      {"200 characters", long_name + std::string(49, 'm') + "n", kTextCap},
  };
  // Ending in final state 2 fits exactly 199 characters and returns that length; ending in state 3
  // needs the n, reaching the cap, so kTextCap is returned.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int length = -1;
    std::string from_labels;
    kit_.search(kit_.tokenize(*set, Direction::kAnalysis, c.word), *set, Direction::kAnalysis,
                [&](std::span<const Label> path) {
                  char text[kTextCap];
                  length = path_to_text(path, Side::kUpper, text, kTextCap);
                  from_labels = text;
                });
    EXPECT_EQ(length, c.want_length);
    // The texts a search writes itself are cut the same way, by the plain
    // search and by the general one.
    for (bool fast : {true, false}) {
      kit_.set_fast_path(fast);
      int text_length = -1;
      std::string text;
      kit_.search_texts(kit_.tokenize(*set, Direction::kAnalysis, c.word), *set, Direction::kAnalysis,
                        [&](const char* t, int n) {
                          text_length = n;
                          text = t;
                        });
      EXPECT_EQ(text_length, c.want_length) << (fast ? "plain search" : "general search");
      EXPECT_EQ(text, from_labels);
    }
    // The fast path is set back on so later tests in the fixture start as usual.
    kit_.set_fast_path(true);
  }
}

TEST_F(LookupTest, UsesTheFirstNetworkAndTheLastOnesLowerSide) {
  NetworkDescription second = net("0 1 q:z\n1\n");
  auto set = load({net("0 1 x:y\n0 1 a:z\n1\n"), second});
  // The second network lacks VECTORIZE-N 1, so a warning is written to the error stream.
  EXPECT_EQ(errors_.text(), "WARNING: Transducer 1 not vectorized,  needs :VECTORIZE-N 1 property\n");
  // "z" is a symbol of the second network's lower side, "y" is not.
  EXPECT_EQ(token_names(*set, "zy"), (Strings{"z", "**OTHER**", "$"}));
  // The result comes from the first network's a:z; the second network's q:z is never searched, and
  // its lower side only supplies the alphabet for cutting.
  EXPECT_EQ(lookup(*set, "z"), Strings{"a"});
  EXPECT_EQ(token_names(*set, "x", Direction::kGeneration), (Strings{"x", "$"}));

  // With VECTORIZE-N 1 on the second network the same kind of set loads without any message.
  second.properties.emplace_back("VECTORIZE-N", PropertyValue{std::int64_t{1}});
  Capture quiet;
  kit_.set_streams(quiet.stream(), quiet.stream());
  load({net("0 1 x:y\n1\n"), second});
  EXPECT_EQ(quiet.text(), "");
}

TEST_F(LookupTest, CompactedNetworksGiveTheSameResults) {
  struct Case {
    NetworkDescription network;
    Strings words;
  } cases[] = {
      {net("0 1 a:x\n0 1 a:y\n1 2 b:0\n1\n2\n"), {"a", "ab", "b", "", "a*", "&"}},
      {net("0 1 0:p\n1 2 a\n2 3 0:q\n2 1 b\n3\n2\n"), {"a", "aba", "ab*a", "&&"}},
      {net("0 1 k\n1 2 a\n2 1 t\n1 3 ?\n0 4 lan:work\n4 5 +Noun:0\n0\n2\n3\n5\n"), {"kat", "katat", "kz", "lan", "k*"}},
  };
  for (const Case& c : cases) {
    auto standard = load({c.network});
    // For each layout, every word is looked up in both directions and must give exactly the
    // standard network's results, in the same order.
    for (Layout layout : kAllLayouts) {
      auto compact = load({c.network}, layout);
      ASSERT_NE(compact, nullptr);
      for (const std::string& w : c.words) {
        SCOPED_TRACE(w + " in layout " + std::to_string(static_cast<int>(layout)));
        for (Direction d : {Direction::kAnalysis, Direction::kGeneration})
          EXPECT_EQ(lookup(*compact, w, d), lookup(*standard, w, d));
      }
    }
  }
}

TEST_F(LookupTest, StopsAtThePathLimit) {
  // An epsilon cycle on the input side: every lap is one more result until
  // the path is full; the search then stops and keeps what it reported.
  for (Layout layout : {Layout::kStandard, Layout::kCompact0, Layout::kCompact2}) {
    SCOPED_TRACE(static_cast<int>(layout));
    Capture errors;
    kit_.set_streams(errors.stream(), output_.stream());
    // x:0 reads nothing on the lower side, so in analysis the loop on final state 0 can be taken
    // without input.
    auto set = load({net("0 0 x:0\n0\n")}, layout);
    int count = kit_.search(kit_.tokenize(*set, Direction::kAnalysis, ""), *set, Direction::kAnalysis,
                            [](std::span<const Label>) {});
    // One result for the empty path and one per lap until the path is full, kPathLimit + 1 in all;
    // results already reported stay counted.
    EXPECT_EQ(count, static_cast<int>(kPathLimit) + 1);
    EXPECT_EQ(errors.text(), "\n*** Recursion exceeds limit (10000). Aborting...\n");

    // With the loop limit on, a state is entered at most twice on a path.
    kit_.set_loop_limit(true);
    // With a state entered at most twice, only the empty path and one lap remain.
    EXPECT_EQ(lookup(*set, ""), (Strings{"", "x"}));
    kit_.set_loop_limit(false);
  }
}

TEST_F(LookupTest, AVisitBudgetEndsExponentialSearches) {
  // 40 states, each with two epsilon arcs to the next and none final: 2^40
  // paths, all dead ends.
  std::string lines;
  for (int i = 0; i < 40; ++i)
    for (const char* sym : {"x:0", "y:0"}) lines += std::to_string(i) + " " + std::to_string(i + 1) + " " + sym + "\n";
  // Two arcs per layer over 40 layers give 2^40 paths, none reaching a final state.
  auto set = load({net(lines)});
  kit_.set_visit_budget(10000);
  EXPECT_EQ(lookup(*set, "a"), Strings{});
  EXPECT_TRUE(kit_.budget_exhausted());
  auto small = load({net("0 1 a\n1\n")});
  // The budget is still 10000, but this search finishes within it and the exhausted flag reads
  // false, so the flag reflects only the latest search.
  EXPECT_EQ(lookup(*small, "a"), Strings{"a"});
  EXPECT_FALSE(kit_.budget_exhausted());

  // Few entries, many arcs: 10 layers of two epsilon arcs lead 1024 times
  // into a state of 5000 arcs that never match, 5 million arcs read in
  // about 3000 entries.  The budget counts the arcs too.
  std::string wide;
  for (int i = 0; i < 10; ++i)
    for (const char* sym : {"x:0", "y:0"}) wide += std::to_string(i) + " " + std::to_string(i + 1) + " " + sym + "\n";
  for (int i = 0; i < 5000; ++i) wide += "10 11 b\n";
  wide += "11\n";
  auto set_wide = load({net(wide)});
  // 100000 is far above the roughly 3000 state entries, so exhaustion here can only come from
  // counting the 5 million arcs read.
  kit_.set_visit_budget(100000);
  EXPECT_EQ(lookup(*set_wide, "a"), Strings{});
  EXPECT_TRUE(kit_.budget_exhausted());
  // Zero means no budget, as the other tests use.
  kit_.set_visit_budget(0);
}

TEST_F(LookupTest, RefusesBlocksItCannotSearch) {
  struct Case {
    int kind;
    std::string want_output;
    std::string want_errors;
  } cases[] = {
      {100, kUnsupportedKindMessage, ""},
      {99, kUnsupportedKindMessage, ""},
      {7, "", "** ERROR: Bad first byte in 'INIT_COMPACT_NET_GLOBALS' (7) **\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Capture errors, output;
    kit_.set_streams(errors.stream(), output.stream());
    Network n;
    n.compacted = true;
    n.final = {1};
    // The block's first byte is the kind under test; the network is built by hand through
    // make_set, so no writer or reader check comes between.
    n.block = {static_cast<std::uint8_t>(c.kind), 0, 0, 0};
    std::vector<Network> networks;
    networks.push_back(std::move(n));
    auto set = kit_.make_set(std::move(networks));
    // Whatever the kind, the search gives no results; kinds 99 and 100 write the unsupported
    // message to the output stream, while kind 7 writes an error to the error stream.
    EXPECT_EQ(kit_.search(kit_.tokenize(*set, Direction::kAnalysis, ""), *set, Direction::kAnalysis,
                          [](std::span<const Label>) {}),
              0);
    EXPECT_EQ(output.text(), c.want_output);
    EXPECT_EQ(errors.text(), c.want_errors);
  }
}

TEST_F(LookupTest, SkipsTheFieldBeforeCompactedStatesWithFlag10) {
  // Kind 1 by hand: 0 -a-> 1 (final).  Each state starts with a one-byte
  // field; state 1 has no arcs (label number 1 = the number of labels).
  const std::vector<std::uint8_t> block = {1, 0x00, 0x60, 4, 0x7F, 0x01};
  // Both runs set bit 9; only bit 10 differs, so the difference in results comes from bit 10.
  for (std::uint32_t flags : {(1u << 9) | (1u << 10), 1u << 9}) {
    SCOPED_TRACE(flags);
    Network n;
    n.compacted = true;
    n.flags = flags;
    n.atoms = {symbols().intern(AtomKind::kString, raw_from_text("a"))};
    n.labels = {single_label(n.atoms[0])};
    n.block = block;
    n.start_offset = 1;
    std::vector<Network> networks;
    networks.push_back(std::move(n));
    auto set = kit_.make_set(std::move(networks));
    // Without the flag the field byte 0x00 reads as an arc to offset 0x60.
    EXPECT_EQ(lookup(*set, "a"), (flags & (1u << 10)) ? Strings{"a"} : Strings{});
  }
}

TEST_F(LookupTest, CallbacksCanStopButNotNest) {
  auto set = load({net("0 1 x:a\n0 1 y:a\n0 1 z:a\n1\n")});
  auto tokens = kit_.tokenize(*set, Direction::kAnalysis, "a");
  int nested = -1;
  std::size_t nested_tokens = 0;
  const int count = kit_.search(tokens, *set, Direction::kAnalysis, [&](std::span<const Label>) {
    // While a search runs, tokenize returns a single token rather than one per a, and a nested
    // search returns 0 results without starting.
    nested_tokens = kit_.tokenize(*set, Direction::kAnalysis, "aaaa").size();
    nested = kit_.search(tokens, *set, Direction::kAnalysis, [](std::span<const Label>) {});
    // Stopping at the second result makes the outer search return 2, leaving out z:a.
    if (kit_.result_number() == 2) kit_.stop_search();
  });
  EXPECT_EQ(count, 2);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(nested_tokens, 1u);
  // The next search runs again.
  EXPECT_EQ(lookup(*set, "a").size(), 3u);
}

TEST_F(LookupTest, ASearchLeavesItsTokensAsTheyWere) {
  // The search may mark the end of the tokens for itself; whatever ends it,
  // the caller's tokens read the same afterwards and search the same again.
  // A span without its end mark is searched too.
  auto set = load({net("0 1 x:a\n0 1 y:a\n1 2 b\n1 2 c:b\n2\n")});
  struct Case {
    const char* name;
    bool fast;
    std::uint64_t budget;
    int stop_after;
    bool end_mark;
  } cases[] = {
      {"whole search", true, 0, 0, true},        {"stopped by the caller", true, 0, 1, true},
      {"budget used up", true, 3, 0, true},      {"no end mark", true, 0, 0, false},
      {"general search", false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit_.set_fast_path(c.fast);
    kit_.set_visit_budget(c.budget);
    std::span<SymbolId> tokens = kit_.tokenize(*set, Direction::kAnalysis, "ab");
    // Dropping the last token, the end mark, gives a span the search must still handle the same
    // way.
    if (!c.end_mark) tokens = tokens.first(tokens.size() - 1);
    const std::vector<SymbolId> before(tokens.begin(), tokens.end());
    std::vector<int> counts;
    for (int round = 0; round < 2; ++round) {
      counts.push_back(kit_.search(tokens, *set, Direction::kAnalysis, [&](std::span<const Label>) {
        // result_number starts at 1, so a stop_after of 0 never stops the search.
        if (kit_.result_number() == c.stop_after) kit_.stop_search();
      }));
      EXPECT_EQ(std::vector<SymbolId>(tokens.begin(), tokens.end()), before);
    }
    // x:a or y:a followed by b or c:b gives four results for "ab"; a budget of 3 is spent before
    // any final state is reached, and stopping after the first result leaves one.
    EXPECT_EQ(counts[0], c.budget != 0 ? 0 : c.stop_after != 0 ? 1 : 4);
    EXPECT_EQ(counts[1], counts[0]);
  }
  kit_.set_fast_path(true);
  kit_.set_visit_budget(0);
}

TEST_F(LookupTest, ACallbackThatThrowsLeavesTheKitUsable) {
  // An exception from the caller's callback passes through the search; the
  // kit is left ready for the next search and the tokens as they were.
  auto set = load({net("0 1 x:a\n0 1 y:a\n1 2 b\n1 2 c:b\n2\n")});
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "plain search" : "general search");
    kit_.set_fast_path(fast);
    std::span<SymbolId> tokens = kit_.tokenize(*set, Direction::kAnalysis, "ab");
    const std::vector<SymbolId> before(tokens.begin(), tokens.end());
    // The exception leaves the search before any result completes, yet the tokens must read as
    // before.
    EXPECT_THROW(kit_.search(tokens, *set, Direction::kAnalysis,
                             [](std::span<const Label>) { throw std::runtime_error("caller gave up"); }),
                 std::runtime_error);
    EXPECT_EQ(std::vector<SymbolId>(tokens.begin(), tokens.end()), before);
    // Four results again show the kit was reset after the throw, on the fast path and on the
    // general one alike.
    EXPECT_EQ(lookup(*set, "ab").size(), 4u);
  }
  kit_.set_fast_path(true);
}

TEST_F(LookupTest, TextOutsideTheAlphabetIsRuledOutOnlyWhereNoLabelReadsOther) {
  // A byte without a symbol is cut into OTHER, which only a label reading
  // OTHER on the input side accepts.
  struct Case {
    const char* name;
    const char* network;
    Direction direction;
    const char* word;
    bool ruled_out;
    std::size_t results;
  } cases[] = {
      {"no OTHER at all", "0 1 a\n1 2 b\n2\n", Direction::kAnalysis, "a b", true, 0},
      {"only known symbols", "0 1 a\n1 2 b\n2\n", Direction::kAnalysis, "ab", false, 1},
      {"OTHER on both sides", "0 1 a\n1 2 ?\n2 3 b\n3\n", Direction::kAnalysis, "a b", false, 1},
      {"OTHER on both sides, generation", "0 1 a\n1 2 ?\n2 3 b\n3\n", Direction::kGeneration, "a b", false, 1},
      {"OTHER read in analysis", "0 1 x:?\n1\n", Direction::kAnalysis, " ", false, 1},
      {"OTHER written in analysis", "0 1 ?:x\n1\n", Direction::kAnalysis, " ", true, 0},
      {"OTHER written in generation", "0 1 x:?\n1\n", Direction::kGeneration, " ", true, 0},
      {"OTHER read in generation", "0 1 ?:x\n1\n", Direction::kGeneration, " ", false, 1},
      // Long words are looked at eight tokens at a time, then one by one.
      {"long word without OTHER", "0 0 a\n0\n", Direction::kAnalysis, "aaaaaaaaaaaaaaaaa", false, 1},
      {"OTHER in the first eight", "0 0 a\n0\n", Direction::kAnalysis, "aaaaaaa aaaaaaaa", true, 0},
      {"OTHER ninth", "0 0 a\n0\n", Direction::kAnalysis, "aaaaaaaa aaaa", true, 0},
      {"OTHER last of a long word", "0 0 a\n0\n", Direction::kAnalysis, "aaaaaaaaaaaaaaaaaaaaaaa ", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = load({net(c.network)});
    ASSERT_NE(set, nullptr);
    const std::vector<SymbolId> tokens = [&] {
      auto t = kit_.tokenize(*set, c.direction, c.word);
      return std::vector<SymbolId>(t.begin(), t.end());
    }();
    // The verdict must agree with a real search: every word ruled out gives no results, and each
    // of the others gives exactly one. OTHER counts only on the input side, the lower side in
    // analysis and the upper in generation.
    EXPECT_EQ(set->cannot_accept(tokens, c.direction), c.ruled_out);
    EXPECT_EQ(lookup(*set, c.word, c.direction).size(), c.results);
  }
}

TEST_F(LookupTest, LoadsFromAnOpenFile) {
  const auto bytes = file_of({net("0 1 a\n1\n")});
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The rewind makes the load read the bytes from the start.
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  auto set = kit_.load_for_lookup(f);  // closes f
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(lookup(*set, "a"), Strings{"a"});
}

TEST(PathToText, SkipsEpsilonAndPrintsSpecialNames) {
  Kit k;
  k.initialise();
  const SymbolId a = symbols().intern(AtomKind::kString, raw_from_text("ab"));
  const Label path[] = {{a, kEpsilon, true}, {kEpsilon, a, true}, single_label(kOther)};
  char text[kTextCap];
  // "ab" from the first label, nothing for the epsilon upper side of the second, then "**OTHER**"
  // make 2 + 9 = 11 characters; the lower side gives the same text in the other order of labels.
  EXPECT_EQ(path_to_text(path, Side::kUpper, text, kTextCap), 11);
  EXPECT_STREQ(text, "ab**OTHER**");
  EXPECT_EQ(path_to_text(path, Side::kLower, text, kTextCap), 11);
  // With room for 3 bytes, "ab" and its terminating NUL fit and the OTHER name does not, so the
  // text is cut after "ab" and the cap 3 is returned.
  EXPECT_EQ(path_to_text(path, Side::kLower, text, 3), 3);
  EXPECT_STREQ(text, "ab");
}

TEST(Symbols, SpecialSymbolsComeFirstAndKindsStayApart) {
  Kit k;
  k.initialise();
  // A second initialise must leave the special symbols at the same ids, which the loop below
  // checks.
  k.initialise();
  for (std::size_t i = 0; i < std::size(kSpecialSymbols); ++i)
    EXPECT_EQ(symbols().find(AtomKind::kString, raw_from_text(kSpecialSymbols[i])), static_cast<SymbolId>(i));
  EXPECT_NE(symbols().find(AtomKind::kString, raw_from_text("&")), kNoSymbol);
  const SymbolId as_string = symbols().intern(AtomKind::kString, raw_from_text("q"));
  const SymbolId as_char = symbols().intern(AtomKind::kCharacter, raw_from_text("q"));
  // The same text interned as a string and as a character gives two different ids, while interning
  // the same kind and text again returns the first id.
  EXPECT_NE(as_string, as_char);
  EXPECT_EQ(symbols().intern(AtomKind::kString, raw_from_text("q")), as_string);
}

}  // namespace
}  // namespace vastrel::fst
