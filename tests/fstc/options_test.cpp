/*
 * Tests parse_options through the small wrapper below, which passes the epoch text beside the
 * arguments. One full command line sets every field of Options, and a short one leaves the
 * defaults. A table of bad command lines must each return false with a matching error text. --help
 * succeeds with nothing else given. The epoch text is the value whose errors name
 * SOURCE_DATE_EPOCH, and its number ends up in file_time.
 */
#include "tools/fstc/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolmeda::fstc {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vastrel::fst::Layout;

// Puts the epoch text in the second place, where parse_options takes it; with the default nullptr,
// file_time stays empty, as the defaults test checks.
bool parse(std::vector<std::string_view> args, Options* options, std::string* error,
           const char* epoch = nullptr) {
  return parse_options(args, epoch, options, error);
}

TEST(FstcOptions, ReadsEveryOption) {
  Options o;
  std::string error;
  // Uses both option forms, "--layout=compact2" with '=' and "--align split" with a separate
  // value. A lone "-" is an ordinary input, and after "--" even "-b.txt" is taken as an input. The
  // blocking-symbol value " 0  1 {+X} " is cut on runs of spaces, with the spaces at the ends
  // dropped, and gives exactly three symbols.
  ASSERT_TRUE(parse({"-o", "out.fst", "a.txt", "--layout=compact2", "--sort", "--align", "split", "-",
                     "--blocking-symbols", " 0  1 {+X} ", "--property", "NAME=a=b", "--int-property",
                     "VECTORIZE-N=-1", "-v", "--", "-b.txt"},
                    &o, &error, "1700000000"))
      << error;
  EXPECT_EQ(o.output, "out.fst");
  EXPECT_THAT(o.inputs, ElementsAre("a.txt", "-", "-b.txt"));
  EXPECT_EQ(o.layout, Layout::kCompact2);
  EXPECT_EQ(o.compile.arc_order, ArcOrder::kByLabel);
  EXPECT_EQ(o.compile.alignment, Alignment::kSplit);
  EXPECT_TRUE(o.verbose);
  // --blocking-symbols becomes a BLOCKING-SYMBOLS property holding a list. --property is cut at
  // its first '=', so "NAME=a=b" keeps the value "a=b". --int-property gives a signed integer.
  ASSERT_EQ(o.properties.size(), 3u);
  EXPECT_EQ(o.properties[0].first, "BLOCKING-SYMBOLS");
  EXPECT_EQ(std::get<std::vector<std::string>>(o.properties[0].second.value),
            (std::vector<std::string>{"0", "1", "{+X}"}));
  EXPECT_EQ(o.properties[1].first, "NAME");
  EXPECT_EQ(std::get<std::string>(o.properties[1].second.value), "a=b");
  EXPECT_EQ(o.properties[2].first, "VECTORIZE-N");
  EXPECT_EQ(std::get<std::int64_t>(o.properties[2].second.value), -1);
  EXPECT_EQ(o.file_time, 1700000000);
}

TEST(FstcOptions, DefaultsToStandardLayoutInInputOrder) {
  Options o;
  std::string error;
  // --output is the long form of -o and may come after the inputs.
  ASSERT_TRUE(parse({"x.txt", "--output", "y.fst"}, &o, &error)) << error;
  // Without --layout, --sort or --align, the defaults are the standard layout, first-appearance
  // arc order and left alignment.
  EXPECT_EQ(o.layout, Layout::kStandard);
  EXPECT_EQ(o.compile.arc_order, ArcOrder::kFirstAppearance);
  EXPECT_EQ(o.compile.alignment, Alignment::kLeft);
  EXPECT_FALSE(o.file_time.has_value());
  EXPECT_TRUE(o.properties.empty());
}

TEST(FstcOptions, RefusesBadArguments) {
  struct Case {
    const char* name;
    std::vector<std::string_view> args;
    const char* epoch;
    const char* error;
  };
  // Errors are matched by substring only, so a message may carry more context than the text
  // listed. In the integer cases, 4611686018427387904 is 2^62 itself, the smallest positive value
  // refused, and -9223372036854775808 is the most negative 64-bit value.
  const Case cases[] = {
      {"no output", {"a.txt"}, nullptr, "no output file"},
      {"no input", {"-o", "x"}, nullptr, "no input file"},
      {"missing value", {"a", "-o"}, nullptr, "option -o needs a value"},
      {"unknown option", {"-o", "x", "a", "--fast"}, nullptr, "unknown option --fast"},
      {"flag with value", {"-o", "x", "a", "--sort=yes"}, nullptr, "--sort takes no value"},
      {"bad layout", {"-o", "x", "a", "--layout", "compact5"}, nullptr, "unknown layout \"compact5\""},
      {"bad alignment", {"-o", "x", "a", "--align", "right"}, nullptr, "unknown alignment \"right\" (left, split or identity)"},
      {"property without =", {"-o", "x", "a", "--property", "NAME"}, nullptr, "has no '='"},
      {"empty property name", {"-o", "x", "a", "--property", "=1"}, nullptr, "empty property name"},
      {"property twice", {"-o", "x", "a", "--property", "A=1", "--int-property", "A=2"}, nullptr, "given twice"},
      {"integer property", {"-o", "x", "a", "--int-property", "A=1.5"}, nullptr, "not an integer"},
      // Magnitudes of 2^62 and more read back as 2^62.
      {"integer property too large", {"-o", "x", "a", "--int-property", "A=4611686018427387904"}, nullptr,
       "beyond the file's numbers"},
      {"integer property too small", {"-o", "x", "a", "--int-property", "A=-9223372036854775808"}, nullptr,
       "beyond the file's numbers"},
      {"blocking symbols as a string", {"-o", "x", "a", "--property", "BLOCKING-SYMBOLS=a"}, nullptr,
       "--blocking-symbols"},
      {"saved sigma", {"-o", "x", "a", "--property", "SAVED-SIGMA=a"}, nullptr, "cannot be set"},
      {"epoch not a number", {"-o", "x", "a"}, "yesterday", "SOURCE_DATE_EPOCH=\"yesterday\""},
      // The reader refuses dates up to 1 March 1990 and the field holds 32 bits.
      {"epoch zero", {"-o", "x", "a"}, "0", "is not a file date"},
      {"epoch at the earliest", {"-o", "x", "a"}, "636249600", "is not a file date"},
      {"epoch beyond 32 bits", {"-o", "x", "a"}, "4294967296", "is not a file date"},
  };
  // The cases share one test, so SCOPED_TRACE labels each failure with its case name. Every case
  // must return false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    std::string error;
    EXPECT_FALSE(parse(c.args, &o, &error, c.epoch));
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

TEST(FstcOptions, HelpNeedsNothingElse) {
  Options o;
  std::string error;
  // Succeeds even though no output or input is given, which the first two refusal cases show is
  // otherwise an error.
  ASSERT_TRUE(parse({"--help"}, &o, &error));
  EXPECT_TRUE(o.help);
}

}  // namespace
}  // namespace tolmeda::fstc
