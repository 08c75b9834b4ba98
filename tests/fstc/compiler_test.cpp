#include "tools/fstc/compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "tests/fstc/network_paths.h"

namespace tolmeda::fstc {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::Side;
using vastrel::fst::NetworkDescription;

struct Pair {
  std::string upper;
  std::string lower;
};

// A side written back in the compiler's own spelling ("{a}" becomes "a").
std::string normal(std::string_view side) {
  std::string out;
  for (const std::string& name : testing::split_line_side(side)) out += testing::show_symbol(name);
  return out;
}

std::vector<Pair> parse_pairs(const std::vector<std::string>& lines) {
  std::vector<Pair> out;
  for (const std::string& line : lines) {
    const std::size_t tab = line.find('\t');
    out.push_back({normal(line.substr(0, tab)), normal(line.substr(tab + 1))});
  }
  return out;
}

NetworkDescription compile(const std::vector<std::string>& lines, CompileOptions options = {},
                           CompileStats* stats = nullptr) {
  PairCompiler compiler(options);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::vector<std::string> errors;
  EXPECT_TRUE(compiler.add_text(text, "pairs.txt", &errors));
  EXPECT_THAT(errors, ElementsAre());
  NetworkDescription net;
  std::string error;
  EXPECT_TRUE(compiler.build(&net, &error)) << error;
  if (stats != nullptr) *stats = compiler.stats();
  return net;
}

// The network accepts exactly the distinct pairs, and a search on either
// side finds the other sides of the pairs that share it in list order (in
// any order when `ordered` is false).
void expect_exactly(const NetworkDescription& net, const std::vector<Pair>& pairs, bool ordered) {
  EXPECT_EQ(testing::check_structure(net), "");
  std::vector<std::pair<std::string, std::string>> want;
  std::map<std::string, std::vector<std::string>> by_upper, by_lower;
  std::set<std::pair<std::string, std::string>> seen;
  for (const Pair& p : pairs) {
    if (!seen.insert({p.upper, p.lower}).second) continue;
    want.emplace_back(p.upper, p.lower);
    by_upper[p.upper].push_back(p.lower);
    by_lower[p.lower].push_back(p.upper);
  }
  auto got_paths = testing::all_paths(net);
  std::sort(got_paths.begin(), got_paths.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got_paths, want);
  for (auto [direction, groups] : {std::pair{Side::kUpper, &by_upper}, std::pair{Side::kLower, &by_lower}}) {
    for (auto [input, outputs] : *groups) {
      SCOPED_TRACE((direction == Side::kUpper ? "generate " : "analyse ") + input);
      std::vector<std::string> got = testing::lookup(net, direction, input);
      if (!ordered) {
        std::sort(got.begin(), got.end());
        std::sort(outputs.begin(), outputs.end());
      }
      EXPECT_EQ(got, outputs);
    }
  }
}

const CompileOptions kAllOptions[] = {
    {Alignment::kLeft, ArcOrder::kFirstAppearance},  {Alignment::kSplit, ArcOrder::kFirstAppearance},
    {Alignment::kIdentity, ArcOrder::kFirstAppearance}, {Alignment::kLeft, ArcOrder::kByLabel},
    {Alignment::kSplit, ArcOrder::kByLabel},         {Alignment::kIdentity, ArcOrder::kByLabel},
};

std::string describe(const CompileOptions& o) {
  const char* alignment = o.alignment == Alignment::kLeft ? "left" : o.alignment == Alignment::kSplit ? "split" : "identity";
  return alignment + std::string(o.arc_order == ArcOrder::kFirstAppearance ? ", first appearance" : ", by label");
}

TEST(PairCompiler, AcceptsExactlyThePairsInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one pair", {"a\tb"}},
      {"duplicates kept once", {"ab\txy", "cd\tzw", "ab\txy", "ab\txy"}},
      {"shared prefixes", {"etxe\tetxe", "etxea\tetxea", "etxeak\tetxeak", "etxetxo\tetxetxo"}},
      {"shared suffixes", {"cats\tcat", "dogs\tdog", "rats\trat"}},
      {"upper longer", {"IZE/etxe+\tetxeak", "IZE/etxe\tetxe"}},
      {"lower longer", {"egin\tegiten", "egin\tegin", "egin\tegindako"}},
      {"multi-character symbols", {"etxe{+IZE}{+PL}\tetxeak", "etxe{+IZE}\tetxe", "{+IZE}\t{+IZE}"}},
      {"escapes", {"\\{a\\}\t\\\\", "{\\{}\t{a\\}b}", "\\\\\t\\{"}},
      {"single-character braces", {"{a}b\tab", "ab\t{a}{b}"}},
      // Generating "ab" must give zb before xb although a:x came first.
      {"first-appearance order at odds", {"ac\txc", "ab\tzb", "ab\txb", "ac\tzc"}},
      // The longer lower side is listed first and must be generated first.
      {"prefix listed after", {"ab\txyz", "ab\txy"}},
      {"prefix listed before", {"ab\txy", "ab\txyz"}},
      {"analysis order at odds", {"xa\tab", "za\tcd", "yq\tab", "zq\tab", "xq\tcd"}},
      // The README's -tu verbs: the radical is generated first.
      {"citation form first",
       {"ADJ/zuri_ARR+ADI/tu+\tzuri", "ADJ/zuri_ARR+ADI/tu+\tzuritu", "ADJ/zuri_ARR+ADI/tu+\tzuritzen",
        "IZE/etxe\tetxe", "IZE/etxe+\tetxea", "IZE/etxe+\tetxeak", "ADJ/zuri\tzuri", "ADJ/zuri+\tzuria"}},
  };
  for (const CompileOptions& options : kAllOptions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " (" + describe(options) + ")");
      const NetworkDescription net = compile(c.lines, options);
      expect_exactly(net, parse_pairs(c.lines), options.arc_order == ArcOrder::kFirstAppearance);
    }
  }
}

TEST(PairCompiler, KeepsOrderOnRandomLists) {
  // Small alphabets and short sides make shared sides, shared prefixes and
  // conflicting arc orders common.
  std::mt19937 random(20240611);
  auto word = [&](const char* alphabet, int size) {
    std::string out;
    const int length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) out += alphabet[random() % size];
    return out;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(random() % 40);
    std::string listing;
    for (int i = 0; i < count; ++i) {
      std::string upper = word("abc", 3);
      lines.push_back(upper + "\t" + word("abx", 3));
      listing += lines.back() + "\n";
    }
    for (const CompileOptions& options : kAllOptions) {
      SCOPED_TRACE("round " + std::to_string(round) + " (" + describe(options) + "):\n" + listing);
      expect_exactly(compile(lines, options), parse_pairs(lines),
                     options.arc_order == ArcOrder::kFirstAppearance);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(PairCompiler, MergesEquivalentStates) {
  // Counts worked out by hand from the minimal network of each list.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::uint32_t states;
    std::uint64_t arcs;
    std::uint64_t order_arcs = 0;
  };
  const Case cases[] = {
      // start -a-> q -b-> f and start -c-> q
      {"shared suffix", {"ab\tab", "cb\tcb"}, 3, 3},
      // c a t, d o g share the state before s:0
      {"shared tail", {"cats\tcat", "dogs\tdog"}, 7, 7},
      {"same path twice", {"ab\txy", "ab\txy"}, 3, 2},
      // b and c come in opposite orders after a and after d, but no two
      // pairs share a side: nothing ties the order, the states merge.
      {"untied orders merge", {"ab\tab", "ac\tac", "dc\tdc", "db\tdb"}, 3, 4},
      // Generating ab must give az before ax, and cb cz before cx: the same
      // order after a and after c (against the labels' own order), one state.
      {"promised orders that agree merge", {"ab\taz", "ab\tax", "cb\tcz", "cb\tcx"}, 3, 4},
      // ... but ab gives ax first and cb gives cz first: two states.
      {"promised orders at odds stay apart", {"ab\tax", "ab\taz", "cb\tcz", "cb\tcx"}, 4, 6},
      // ab wants a:z before a:x; that needs no arc of its own.
      {"order that fits", {"ac\txc", "ab\tzb", "ab\txb"}, 4, 5},
      // ac then wants a:x before a:z: only a second a:z arc can give both.
      {"order in a cycle", {"ac\txc", "ab\tzb", "ab\txb", "ac\tzc"}, 5, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompileStats stats;
    const NetworkDescription net = compile(c.lines, {}, &stats);
    EXPECT_EQ(stats.states, c.states);
    EXPECT_EQ(stats.arcs, c.arcs);
    EXPECT_EQ(stats.order_arcs, c.order_arcs);
    EXPECT_EQ(net.final.size(), c.states);
    expect_exactly(net, parse_pairs(c.lines), true);
  }
}

TEST(PairCompiler, KeepsOrderWhereTheTiesAreTooManyToFollow) {
  // The forms "wx" tie the start state's arcs {sN}:w into one chain of a
  // thousand; then "{s0}q" is generated as "zq" before "wq", so {s0}:w must
  // come after {s0}:z, which only following the whole chain shows possible.
  // The compiler does not follow that far: the pair gets an arc of its own,
  // and the order still holds.
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back("{s" + std::to_string(i) + "}x\twx");
  lines.push_back("{s0}q\tzq");
  lines.push_back("{s0}q\twq");
  lines.push_back("{s0}x\tzx");
  for (const CompileOptions& options : kAllOptions) {
    SCOPED_TRACE(describe(options));
    expect_exactly(compile(lines, options), parse_pairs(lines), options.arc_order == ArcOrder::kFirstAppearance);
  }
}

TEST(PairCompiler, SortedArcsAreInLabelOrder) {
  const std::vector<std::string> lines = {"ab\tab", "ac\tac", "dc\tdc", "db\tdb"};
  const NetworkDescription net = compile(lines, {Alignment::kLeft, ArcOrder::kByLabel});
  EXPECT_EQ(net.final.size(), 3u);
  EXPECT_THAT(net.atoms, ElementsAre("a", "b", "c", "d"));
  for (std::size_t s = 0; s < net.final.size(); ++s) {
    for (std::uint32_t a = net.first_arc[s] + 1; a < net.first_arc[s + 1]; ++a) {
      EXPECT_LT(net.arcs[a - 1].label, net.arcs[a].label) << "state " << s;
    }
  }
}

TEST(PairCompiler, NumbersAtomsAndLabelsByFirstAppearance) {
  const NetworkDescription net = compile({"ba\tb{+X}", "a\tc"});
  EXPECT_THAT(net.atoms, ElementsAre("b", "a", "+X", "c"));
  // Local atom numbers: 0 epsilon, 1 other, then 2.. in atom order.
  ASSERT_EQ(net.labels.size(), 3u);
  EXPECT_EQ(net.labels[0].upper, 2);  // b:b
  EXPECT_EQ(net.labels[0].lower, 2);
  EXPECT_EQ(net.labels[1].upper, 3);  // a:+X
  EXPECT_EQ(net.labels[1].lower, 4);
  EXPECT_EQ(net.labels[2].upper, 3);  // a:c
  EXPECT_EQ(net.labels[2].lower, 5);
}

TEST(PairCompiler, AlignsSidesOfDifferentLengths) {
  // Each case gives the labels of the only path, upper:lower, 0 for epsilon.
  struct Case {
    const char* name;
    Alignment alignment;
    std::string line;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"left, upper longer", Alignment::kLeft, "abc\tx", {"a:x", "b:0", "c:0"}},
      {"left, lower longer", Alignment::kLeft, "a\txyz", {"a:x", "0:y", "0:z"}},
      {"left, same length", Alignment::kLeft, "ab\tab", {"a:a", "b:b"}},
      {"split, shared prefix", Alignment::kSplit, "ab+\tabc", {"a:a", "b:b", "+:0", "0:c"}},
      {"split, nothing shared", Alignment::kSplit, "ab\tx", {"a:0", "b:0", "0:x"}},
      // The stem lines up behind the tag; the rest is aligned from the left.
      {"identity, tag first", Alignment::kIdentity, "IZE/etxe+\tetxeak",
       {"I:0", "Z:0", "E:0", "/:0", "e:e", "t:t", "x:x", "e:e", "+:a", "0:k"}},
      {"identity, stretches between matches", Alignment::kIdentity, "xaby\tpqaz",
       {"x:p", "0:q", "a:a", "b:z", "y:0"}},
      {"identity, nothing shared", Alignment::kIdentity, "ab\txyz", {"a:x", "b:y", "0:z"}},
      // Upper symbols are skipped first when both ways keep the longest match.
      {"identity, a tie", Alignment::kIdentity, "ab\tba", {"a:0", "b:b", "0:a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NetworkDescription net = compile({c.line}, {c.alignment, ArcOrder::kFirstAppearance});
    auto name = [&](int local) { return local == 0 ? std::string("0") : net.atoms[local - 2]; };
    std::vector<std::string> got;
    for (std::uint32_t s = 0; net.first_arc[s + 1] > net.first_arc[s];) {
      ASSERT_EQ(net.first_arc[s + 1] - net.first_arc[s], 1u);
      const auto& arc = net.arcs[net.first_arc[s]];
      got.push_back(name(net.labels[arc.label].upper) + ":" + name(net.labels[arc.label].lower));
      s = arc.target;
    }
    EXPECT_THAT(got, ElementsAreArray(c.labels));
  }
}

TEST(PairCompiler, CountsLinesPairsAndDuplicates) {
  CompileStats stats;
  compile({"a\tb", "a\tb", "a\tc", "{a}\tb"}, {}, &stats);
  EXPECT_EQ(stats.lines, 4u);
  EXPECT_EQ(stats.pairs, 2u);
  EXPECT_EQ(stats.duplicates, 2u);
}

TEST(PairCompiler, SameInputGivesSameNetwork) {
  const std::vector<std::string> lines = {"ac\txc", "ab\tzb", "ab\txb", "ac\tzc", "q{+A}\tqq"};
  for (const CompileOptions& options : kAllOptions) {
    SCOPED_TRACE(describe(options));
    const NetworkDescription a = compile(lines, options);
    const NetworkDescription b = compile(lines, options);
    EXPECT_EQ(a.atoms, b.atoms);
    EXPECT_EQ(a.final, b.final);
    EXPECT_EQ(a.first_arc, b.first_arc);
    ASSERT_EQ(a.arcs.size(), b.arcs.size());
    for (std::size_t i = 0; i < a.arcs.size(); ++i) {
      EXPECT_EQ(a.arcs[i].label, b.arcs[i].label);
      EXPECT_EQ(a.arcs[i].target, b.arcs[i].target);
    }
  }
}

TEST(PairCompiler, ReportsBadLinesWithFileAndLine) {
  PairCompiler compiler;
  std::vector<std::string> errors;
  EXPECT_FALSE(compiler.add_text("a\tb\nno tab here\r\nc\td\n\td\nx\t{y\n", "words.txt", &errors));
  EXPECT_TRUE(compiler.add_text("e\tf", "more.txt", &errors));
  EXPECT_FALSE(compiler.add_text("\xEF\xBB\xBF" "a\tb\n", "bom.txt", &errors));
  EXPECT_THAT(errors, ElementsAre("words.txt:2: no TAB between the upper and the lower side",
                                  "words.txt:4: empty upper side",
                                  "words.txt:5: lower side: unbalanced brace: '{' without '}'",
                                  "bom.txt:1: UTF-8 byte-order mark; the input must be Windows-1252"));
}

TEST(PairCompiler, StopsListingAfterTwentyErrors) {
  PairCompiler compiler;
  std::vector<std::string> errors;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "bad\n";
  EXPECT_FALSE(compiler.add_text(text, "f", &errors));
  ASSERT_EQ(errors.size(), kMaxReportedErrors + 1);
  EXPECT_EQ(errors[kMaxReportedErrors - 1], "f:20: no TAB between the upper and the lower side");
  EXPECT_EQ(errors.back(), "too many errors; the rest are not listed");
}

TEST(PairCompiler, RefusesWhatTheLookupCannotHold) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  std::string many_symbols;
  // Line n brings symbol n + 1 (the first line brings "x" as well).
  for (std::uint32_t i = 0; i <= kMaxSymbols; ++i) many_symbols += "{s" + std::to_string(i) + "}\tx\n";
  const Case cases[] = {
      {"too many symbols", many_symbols, ":32000: more than 32000 distinct symbols"},
      {"path too long", std::string(kMaxPathLabels + 1, 'a') + "\tb\n", ":1: pair of 10001 aligned symbols"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairCompiler compiler;
    std::vector<std::string> errors;
    EXPECT_FALSE(compiler.add_text(c.text, "f", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors[0], HasSubstr(c.error));
  }
  PairCompiler fits;
  std::vector<std::string> errors;
  EXPECT_TRUE(fits.add_text(std::string(kMaxPathLabels, 'a') + "\tb\n", "f", &errors));
}

TEST(PairCompiler, BuildsAgainWithPairsAddedAfterABuild) {
  PairCompiler compiler;
  std::vector<std::string> errors;
  ASSERT_TRUE(compiler.add_text("a\tx\nb\ty\n", "one", &errors));
  NetworkDescription first, second;
  std::string error;
  ASSERT_TRUE(compiler.build(&first, &error));
  ASSERT_TRUE(compiler.add_text("b\ty\na\tz\n", "two", &errors));
  ASSERT_TRUE(compiler.build(&second, &error));
  EXPECT_EQ(compiler.stats().duplicates, 1u);
  expect_exactly(second, parse_pairs({"a\tx", "b\ty", "a\tz"}), true);
}

TEST(PairCompiler, RefusesAnEmptyList) {
  PairCompiler compiler;
  NetworkDescription net;
  std::string error;
  EXPECT_FALSE(compiler.build(&net, &error));
  EXPECT_EQ(error, "no pairs to compile");
}

TEST(PairCompiler, ReadsStreamsAcrossChunkBoundaries) {
  // Enough lines that several are cut by the reader's chunks; the last line
  // has no line end.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int count = 150000;
  for (int i = 0; i < count; ++i) std::fprintf(file, "w%d+\tw%d%s", i, i, i + 1 < count ? "\r\n" : "");
  std::rewind(file);
  PairCompiler compiler;
  std::vector<std::string> errors;
  EXPECT_TRUE(compiler.add_stream(file, "big.txt", &errors));
  std::fclose(file);
  EXPECT_THAT(errors, ElementsAre());
  EXPECT_EQ(compiler.stats().pairs, static_cast<std::uint64_t>(count));
  NetworkDescription net;
  std::string error;
  ASSERT_TRUE(compiler.build(&net, &error));
  EXPECT_THAT(testing::lookup(net, Side::kLower, "w149999"), ElementsAre("w149999+"));
  EXPECT_THAT(testing::lookup(net, Side::kUpper, "w0+"), ElementsAre("w0"));
}

}  // namespace
}  // namespace tolmeda::fstc
