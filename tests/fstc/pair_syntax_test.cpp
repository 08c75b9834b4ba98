/*
 * Tests parse_pair_line, which cuts one line of the form upper TAB lower into two SymbolLists. One
 * table lists well-formed lines with the symbols expected on each side. The other lists malformed
 * lines, each of which must be refused with an error containing the given text. Lines come without
 * their newline, and a trailing carriage return is accepted.
 */
#include "tools/fstc/pair_syntax.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolmeda::fstc {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Copies each entry into a std::string so that gmock can compare the list with a plain vector of
// expected names.
std::vector<std::string> names(const SymbolList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i]);
  return out;
}

TEST(PairSyntax, CutsSidesIntoSymbols) {
  // Expected symbols follow the syntax: a byte is a symbol, "{...}" one
  // symbol, "\x" the literal character x.
  struct Case {
    const char* name;
    std::string_view line;
    std::vector<std::string> upper;
    std::vector<std::string> lower;
  };
  // The C literal of "escaped braces and backslash" holds backslash, '{', backslash, '}',
  // backslash, backslash before the tab, which reads as three one-character symbols. In the
  // windows-1252 case the literal is split after \xE7 so that the 'a' is not read as part of the
  // hex escape.
  const Case cases[] = {
      {"plain bytes", "etxe\tetxeak", {"e", "t", "x", "e"}, {"e", "t", "x", "e", "a", "k"}},
      {"multi-character symbol", "etxe{+IZE}\tetxe", {"e", "t", "x", "e", "+IZE"}, {"e", "t", "x", "e"}},
      {"single-character braces", "{a}b\tab", {"a", "b"}, {"a", "b"}},
      {"escaped braces and backslash", "\\{\\}\\\\\tx", {"{", "}", "\\"}, {"x"}},
      {"escape inside a name", "{a\\}b}\t{\\\\}", {"a}b"}, {"\\"}},
      {"windows line end", "a\tb\r", {"a"}, {"b"}},
      {"windows-1252 bytes and spaces", "\xE9t\xE9 \t\xE7" "a", {"\xE9", "t", "\xE9", " "}, {"\xE7", "a"}},
      {"ampersand and star are plain", "&*\t*", {"&", "*"}, {"*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SymbolList upper, lower;
    std::string error;
    ASSERT_TRUE(parse_pair_line(c.line, &upper, &lower, &error)) << error;
    EXPECT_THAT(names(upper), ElementsAreArray(c.upper));
    EXPECT_THAT(names(lower), ElementsAreArray(c.lower));
  }
}

TEST(PairSyntax, RefusesMalformedLines) {
  struct Case {
    const char* name;
    std::string_view line;
    const char* error;
  };
  // "empty line" is reported as having no TAB rather than as empty sides. The brace errors carry
  // the side they were found on as a prefix. The NUL case builds its string_view with an explicit
  // length of 5; built from the plain literal, the view would stop at the NUL.
  const Case cases[] = {
      {"no tab", "etxe etxeak", "no TAB"},
      {"empty line", "", "no TAB"},
      {"two tabs", "a\tb\tc", "more than one TAB"},
      {"empty upper", "\tb", "empty upper side"},
      {"empty lower", "a\t", "empty lower side"},
      {"empty lower before cr", "a\t\r", "empty lower side"},
      {"open brace", "{abc\tx", "upper side: unbalanced brace: '{' without '}'"},
      {"close brace", "x\tab}", "lower side: unbalanced brace: '}' without '{'"},
      {"nested brace", "{a{b}}\tx", "'{' inside a symbol name"},
      {"empty name", "a{}\tx", "empty symbol name"},
      {"unknown escape", "a\\n\tx", "unknown escape \"\\n\""},
      {"escape of a control byte", "a\\\x01\tx", "unknown escape \"\\\\x01\""},
      {"backslash at the end", "a\\\tx", "'\\' at the end"},
      {"nul", std::string_view("a\0b\tx", 5), "NUL byte"},
      {"carriage return inside", "a\rb\tx", "carriage return inside"},
      {"reserved epsilon", "{**EPSILON**}\tx", "reserved symbol name"},
      {"reserved other", "x\t{**OTHER**}", "reserved symbol name"},
  };
  // Only the false return and the error text are checked; what upper and lower hold after a
  // refusal is not tested.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SymbolList upper, lower;
    std::string error;
    EXPECT_FALSE(parse_pair_line(c.line, &upper, &lower, &error));
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

}  // namespace
}  // namespace tolmeda::fstc
