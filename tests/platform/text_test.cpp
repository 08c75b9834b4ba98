/*
 * Tests the text helpers: Utf8Reader, append_utf8, utf8_length, is_ascii, case mapping, trimming,
 * replace_all, split and JSON quoting. Utf8Reader decodes with byte positions, and case mapping
 * works on single code points and whole strings. Each malformed UTF-8 byte counts or reads as one
 * unit. to_lower keeps such a byte as it is, while JSON output replaces it with an escaped U+FFFD.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Utf8Reader, ReadsCodePointsAndReportsPosition) {
  // The four characters take 1, 2, 3 and 4 bytes, so the position ends at 10; positions count
  // bytes, not characters.
  Utf8Reader r("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a é € 😀
  EXPECT_EQ(r.next(), U'a');
  EXPECT_EQ(r.position(), 1u);
  EXPECT_EQ(r.next(), U'\u00E9');
  EXPECT_EQ(r.next(), U'\u20AC');
  EXPECT_EQ(r.next(), U'\U0001F600');
  EXPECT_TRUE(r.done());
  EXPECT_EQ(r.position(), 10u);
}

TEST(Utf8Reader, ReadingPastTheEndIsHarmless) {
  Utf8Reader r("");
  EXPECT_TRUE(r.done());
  // Past the end, next gives kInvalidCodePoint and leaves the position unchanged.
  EXPECT_EQ(r.next(), kInvalidCodePoint);
  EXPECT_EQ(r.position(), 0u);
}

TEST(Utf8Reader, TruncatedSequenceAtTheEndNeverReadsBeyondIt) {
  // The view ends inside a sequence that continues in the underlying buffer.
  const std::string buffer = "x\xE2\x82\xAC";
  // The view holds x and the first two bytes of a three-byte sequence; the third byte lies in the
  // buffer but outside the view.
  Utf8Reader r(std::string_view(buffer).substr(0, 3));
  EXPECT_EQ(r.next(), U'x');
  // Each leftover byte of the cut sequence reads as one invalid code point, two in all, and then
  // the reader is done.
  EXPECT_EQ(r.next(), kInvalidCodePoint);
  EXPECT_EQ(r.next(), kInvalidCodePoint);
  EXPECT_TRUE(r.done());
}

TEST(Utf8, AppendsTheShortestFormAndReplacesWhatHasNone) {
  // The neighbouring pairs straddle the points where the encoded length grows: 0x7F/0x80,
  // 0x7FF/0x800 and 0xFFFF/0x10000, and 0x10FFFF is the last code point. A surrogate and anything
  // past 0x10FFFF have no UTF-8 form and become the three-byte replacement character.
  struct Case {
    char32_t cp;
    std::string want;
  } cases[] = {
      {0x41, "A"},        {0x7F, "\x7F"},           {0x80, "\xC2\x80"},        {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    std::string out;
    append_utf8(out, c.cp);
    EXPECT_EQ(out, c.want);
  }
}

TEST(Utf8, LengthCountsCharactersAndMalformedBytesOneEach) {
  EXPECT_EQ(utf8_length(""), 0u);
  EXPECT_EQ(utf8_length("etxe"), 4u);
  EXPECT_EQ(utf8_length("kañoi"), 5u);
  EXPECT_EQ(utf8_length("œ€"), 2u);
  // The a counts 1, and each of the two bytes of the cut sequence counts 1.
  EXPECT_EQ(utf8_length("a\xE2\x82"), 3u);
}

// Texts are read eight bytes at a time and then byte by byte: a byte of 0x80
// or more is seen wherever it lies, and every ASCII byte, NUL and DEL
// included, keeps a text ASCII.
TEST(Ascii, SeesAHighByteAtAnyPlace) {
  // Lengths up to 20 put the high byte both in full eight-byte blocks and in the tail; length 20,
  // for example, is two blocks and four single bytes.
  for (std::size_t length = 0; length <= 20; ++length) {
    std::string text(length, 'a');
    // NUL and DEL alternate, the lowest and highest ASCII bytes, so neither may be taken for a
    // high byte.
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i % 2 ? 0x7F : 0x00);
    EXPECT_TRUE(is_ascii(text)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      // 0x80 is the smallest high byte and 0xFF the largest.
      for (const unsigned char high : {0x80, 0xC3, 0xFF}) {
        std::string with_high = text;
        with_high[at] = static_cast<char>(high);
        EXPECT_FALSE(is_ascii(with_high)) << length << " " << at << " " << int(high);
      }
    }
  }
}

TEST(CaseMapping, MapsLettersBothWaysAndLeavesTheRest) {
  // Pairs from the Unicode character database (UnicodeData.txt simple mappings).
  struct Case {
    char32_t capital;
    char32_t small;
  } pairs[] = {
      {U'A', U'a'},         {U'Z', U'z'},         {0xC0, 0xE0} /* À */, {0xC9, 0xE9} /* É */,
      {0xD1, 0xF1} /* Ñ */, {0xDE, 0xFE} /* Þ */, {0x152, 0x153} /* Œ */, {0x160, 0x161} /* Š */,
      {0x178, 0xFF} /* Ÿ */, {0x17D, 0x17E} /* Ž */, {0x139, 0x13A} /* Ĺ */, {0x100, 0x101} /* Ā */,
      {0x391, 0x3B1} /* Α */, {0x3A9, 0x3C9} /* Ω */, {0x410, 0x430} /* А */, {0x401, 0x451} /* Ё */,
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(static_cast<unsigned>(p.capital));
    EXPECT_EQ(to_lower(p.capital), p.small);
    EXPECT_EQ(to_upper(p.small), p.capital);
  }
  // Digits, punctuation, the multiplication and division signs, ß and symbols with no simple case
  // partner come back unchanged both ways.
  const char32_t unchanged[] = {U'1', U'9', U' ', U'\'', 0xD7 /* × */, 0xF7 /* ÷ */, 0xDF /* ß */,
                                0x2019, 0x20AC};
  for (const char32_t cp : unchanged) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    EXPECT_EQ(to_lower(cp), cp);
    EXPECT_EQ(to_upper(cp), cp);
  }
  EXPECT_EQ(to_upper(0x3C2), 0x3A3u) << "final sigma";
  EXPECT_EQ(to_lower(0x130), U'i') << "dotted capital I";
}

TEST(CaseMapping, LowersTextAndKeepsMalformedBytes) {
  EXPECT_EQ(to_lower("Donostia ÉTÉ ŒUVRE"), "donostia été œuvre");
  // The malformed byte \xFF is copied unchanged while the letters around it are lowered.
  EXPECT_EQ(to_lower("A\xFF" "B"), "a\xFF" "b");
}

// Only the space character is trimmed: tabs and a leading NUL stay.
TEST(Trim, RemovesOnlySpaces) {
  struct Case {
    std::string_view in, both, left, right;
  } cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {std::string_view("\0 a", 3), std::string_view("\0 a", 3), std::string_view("\0 a", 3),
       std::string_view("\0 a", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(trim_spaces(c.in), c.both);
    EXPECT_EQ(trim_left_spaces(c.in), c.left);
    EXPECT_EQ(trim_right_spaces(c.in), c.right);
  }
}

// Replaced text is not scanned again, so replacing a by aa in aaa gives six a's. Matches are taken
// from the left without overlap, so aa in aaa leaves the last a. An empty pattern changes nothing.
TEST(ReplaceAll, ScansLeftToRightWithoutRescanning) {
  struct Case {
    std::string_view text, from, to, want;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"x<B>y<B>", "<B>", "", "xy"},
      {"abc", "", "z", "abc"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.from));
    EXPECT_EQ(replace_all(c.text, c.from, c.to), c.want);
  }
}

TEST(Split, GivesOneMorePieceThanSeparators) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split("", ","), V{""});
  EXPECT_EQ(split("a", ","), V{"a"});
  // a,,b, has three separators and so four pieces, the last one empty.
  EXPECT_EQ(split("a,,b,", ","), (V{"a", "", "b", ""}));
  EXPECT_EQ(split("a<A>b<A>", "<A>"), (V{"a", "b", ""}));
  // An empty separator gives the whole text back as one piece.
  EXPECT_EQ(split("a,b", ""), V{"a,b"});
}

// The --json outputs are read by scripts: whatever bytes a caption, a word
// or a file name holds, the output must be valid JSON in UTF-8.
TEST(JsonString, IsValidUtf8WhateverTheBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"plain", "etxe", "\"etxe\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "a\r\n\tb", "\"a\\r\\n\\tb\""},
      {"other control", std::string("a\x01", 2), "\"a\\u0001\""},
      {"letters beyond ASCII", "Saint-S\xC3\xA9" "bastien", "\"Saint-S\xC3\xA9" "bastien\""},
      {"byte that starts nothing", "x\xFF.txt", "\"x\\ufffd.txt\""},
      {"sequence cut short", "x\xC3", "\"x\\ufffd\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from x checks that append_json_string appends after existing text instead of
    // replacing it.
    std::string out = "x";
    append_json_string(c.text, out);
    EXPECT_EQ(out, "x" + c.want);
    EXPECT_EQ(json_string(c.text), c.want);
  }
}

}  // namespace
}  // namespace platform
