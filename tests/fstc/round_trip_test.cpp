// Compiled networks written by the kit's writer, read back by its reader and
// searched by its lookup, in every layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "fst/lookup.h"
#include "fst/reader.h"
#include "fst/writer.h"
#include "tools/fstc/compiler.h"

namespace tolmeda::fstc {
namespace {

using ::testing::HasSubstr;
using vastrel::fst::Direction;
using vastrel::fst::Layout;

// Every layout each network is written in. round_trip allows only compact1 and compact2 to refuse
// a network as too large.
constexpr Layout kLayouts[] = {Layout::kStandard, Layout::kCompact0, Layout::kCompact1,
                               Layout::kCompact2, Layout::kCompact3, Layout::kCompact4};

// A side as the lookup prints it: the symbols' names one after the other.
std::string text_of(std::string_view side) {
  SymbolList symbols;
  std::string error;
  EXPECT_TRUE(parse_side(side, &symbols, &error)) << error;
  return symbols.bytes;
}

// Tokenizes the text for the given direction, then keeps one string per path in the order the
// search reports them. Each path is printed from the direction's output side into a 4096-byte
// buffer, and the returned length decides how many bytes are kept.
std::vector<std::string> lookup(vastrel::fst::Kit& kit, const vastrel::fst::NetworkSet& set,
                                Direction direction, const std::string& text) {
  std::vector<std::string> results;
  auto tokens = kit.tokenize(set, direction, text);
  kit.search(tokens, set, direction, [&](std::span<const vastrel::fst::Label> path) {
    char buffer[4096];
    const int length = vastrel::fst::path_to_text(path, vastrel::fst::output_side(direction), buffer,
                                                  static_cast<int>(sizeof buffer));
    results.emplace_back(buffer, static_cast<std::size_t>(length));
  });
  return results;
}

// Compiles `lines`, writes the network in `layout`, reads it for lookup, and
// checks that every upper side generates its lower sides and every lower
// side analyses into its upper sides, in list order (any order with sorted
// arcs).  Returns false when the layout cannot hold the network.
bool round_trip(const std::vector<std::string>& lines, CompileOptions options, Layout layout) {
  PairCompiler compiler(options);
  std::string text;
  // The whole list goes in as one newline-ended text, so add_text sees a single file named
  // pairs.txt.
  for (const std::string& line : lines) text += line + "\n";
  std::vector<std::string> errors;
  EXPECT_TRUE(compiler.add_text(text, "pairs.txt", &errors));
  std::vector<vastrel::fst::NetworkDescription> networks(1);
  std::string error;
  EXPECT_TRUE(compiler.build(&networks[0], &error)) << error;
  std::ostringstream file;
  // A failed write is accepted only for compact1 and compact2 with a "does not fit" error; false
  // then tells the caller that nothing was searched.
  if (!vastrel::fst::write_transducer_file(file, networks, layout, 1700000000, &error)) {
    // Only the fixed-width offsets of the small kinds may be too narrow.
    EXPECT_TRUE(layout == Layout::kCompact1 || layout == Layout::kCompact2) << error;
    EXPECT_THAT(error, HasSubstr("does not fit"));
    return false;
  }
  const std::string bytes = file.str();
  vastrel::fst::Kit kit;
  kit.initialise();
  auto set = kit.load_for_lookup(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_NE(set, nullptr);
  // A failed load has already been reported by EXPECT_NE. Returning here keeps the searches below
  // from dereferencing a null set.
  if (set == nullptr) return true;

  // by_upper maps each upper text to its lower texts in list order, and by_lower does the reverse.
  // seen drops repeated pairs, so "ab\txy" listed twice in the duplicates case is expected only
  // once.
  std::map<std::string, std::vector<std::string>> by_upper, by_lower;
  std::set<std::pair<std::string, std::string>> seen;
  for (const std::string& line : lines) {
    const std::size_t tab = line.find('\t');
    const std::string upper = text_of(line.substr(0, tab)), lower = text_of(line.substr(tab + 1));
    if (!seen.insert({upper, lower}).second) continue;
    by_upper[upper].push_back(lower);
    by_lower[lower].push_back(upper);
  }
  // Only first-appearance order promises list order; with label-sorted arcs, both lists are
  // compared after sorting. In "first-appearance order at odds", generating "ab" must give "zb"
  // before "xb".
  const bool ordered = options.arc_order == ArcOrder::kFirstAppearance;
  for (auto [direction, groups] :
       {std::pair{Direction::kGeneration, &by_upper}, std::pair{Direction::kAnalysis, &by_lower}}) {
    // want is a copy of the map entry, so sorting it leaves the map unchanged.
    for (auto [input, want] : *groups) {
      SCOPED_TRACE((direction == Direction::kGeneration ? "generate " : "analyse ") + input);
      std::vector<std::string> got = lookup(kit, *set, direction, input);
      if (!ordered) {
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
      }
      EXPECT_EQ(got, want);
    }
  }
  return true;
}

std::string describe(CompileOptions o, Layout layout) {
  const char* alignment = o.alignment == Alignment::kLeft ? "left" : o.alignment == Alignment::kSplit ? "split" : "identity";
  return std::string(alignment) +
         (o.arc_order == ArcOrder::kFirstAppearance ? ", first appearance" : ", sorted") + ", layout " +
         std::to_string(static_cast<int>(layout));
}

TEST(FstcRoundTrip, LooksUpEveryPairInEveryLayout) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"duplicates", {"ab\txy", "cd\tzw", "ab\txy"}},
      {"shared prefixes and suffixes", {"etxe\tetxe", "etxea\tetxea", "gela\tgela", "gelak\tgelak"}},
      // The citation form is listed first and generated first; the final
      // state of "etxe" has arcs going on from it.
      {"citation form first",
       {"IZE/etxe\tetxe", "IZE/etxe+\tetxea", "IZE/etxe+\tetxeak", "IZE/etxe+\tetxe",
        "ADJ/zuri_ARR+ADI/tu+\tzuri", "ADJ/zuri_ARR+ADI/tu+\tzuritu", "ADJ/zuri_ARR+ADI/tu+\tzuritzen"}},
      {"first-appearance order at odds", {"ac\txc", "ab\tzb", "ab\txb", "ac\tzc"}},
      {"prefix listed after", {"ab\txyz", "ab\txy"}},
      {"multi-character symbols", {"etxe{+IZE}{+PL}\tetxeak", "etxe{+IZE}\tetxe", "gela{+IZE}{+PL}\tgelak"}},
      {"escapes", {"\\{a\\}\tb", "c\t\\\\"}},
      {"windows-1252 letters", {"\xE9t\xE9\t\xE9t\xE9", "\xE7" "a\t\xE7" "a"}},
  };
  // Sorted arc order is tried only with left alignment, while all three alignments are tried with
  // first-appearance order.
  const CompileOptions all_options[] = {{Alignment::kLeft, ArcOrder::kFirstAppearance},
                                        {Alignment::kSplit, ArcOrder::kFirstAppearance},
                                        {Alignment::kIdentity, ArcOrder::kFirstAppearance},
                                        {Alignment::kLeft, ArcOrder::kByLabel}};
  for (const Case& c : cases) {
    for (const CompileOptions& options : all_options) {
      for (Layout layout : kLayouts) {
        SCOPED_TRACE(std::string(c.name) + " (" + describe(options, layout) + ")");
        round_trip(c.lines, options, layout);
      }
    }
  }
}

TEST(FstcRoundTrip, KeepsOrderOnRandomListsInEveryLayout) {
  // The fixed seed makes the same 40 rounds on each run. Words are 1 to 4 letters drawn from
  // three, so uppers often repeat and collect several lowers whose order must hold.
  std::mt19937 random(7);
  auto word = [&](const char* alphabet) {
    std::string out;
    const int length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) out += alphabet[random() % 3];
    return out;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      std::string upper = word("abc");
      lines.push_back(upper + "\t" + word("abx"));
    }
    for (Alignment alignment : {Alignment::kLeft, Alignment::kSplit, Alignment::kIdentity}) {
      for (Layout layout : kLayouts) {
        SCOPED_TRACE("round " + std::to_string(round) + " (" +
                     describe({alignment, ArcOrder::kFirstAppearance}, layout) + ")");
        round_trip(lines, {alignment, ArcOrder::kFirstAppearance}, layout);
        // Stops at the first failure; otherwise one fault could repeat across up to 720 round
        // trips (40 rounds, 3 alignments, 6 layouts).
        if (HasFailure()) return;
      }
    }
  }
}

TEST(FstcRoundTrip, WritesPropertiesTheLookupReads) {
  PairCompiler compiler;
  std::vector<std::string> errors;
  ASSERT_TRUE(compiler.add_text("a1\tb\n", "p.txt", &errors));
  std::vector<vastrel::fst::NetworkDescription> networks(1);
  std::string error;
  ASSERT_TRUE(compiler.build(&networks[0], &error));
  // The property is added to the description after build and before writing, so it reaches the
  // file like any other property.
  networks[0].properties.emplace_back("BLOCKING-SYMBOLS",
                                      vastrel::fst::PropertyValue{std::vector<std::string>{"a"}});
  std::ostringstream file;
  ASSERT_TRUE(vastrel::fst::write_transducer_file(file, networks, Layout::kStandard, 1700000000, &error));
  const std::string bytes = file.str();
  vastrel::fst::Kit kit;
  kit.initialise();
  auto set = kit.load_for_lookup(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_NE(set, nullptr);
  // The property replaces the default set: "a" blocks, the digit does not.
  // (tokenize reuses one buffer: each token is read before the next call)
  EXPECT_TRUE(set->is_blocking(kit.tokenize(*set, Direction::kGeneration, "a")[0]));
  EXPECT_FALSE(set->is_blocking(kit.tokenize(*set, Direction::kGeneration, "1")[0]));
}

}  // namespace
}  // namespace tolmeda::fstc
