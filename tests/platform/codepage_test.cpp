/*
 * Checks the Windows-1252 conversions against each other: single bytes to code points and back,
 * whole strings between Windows-1252 and UTF-8, characters the page lacks, and malformed UTF-8.
 * The byte-level and string-level functions are tested side by side, with append_utf8 from the
 * text helpers building the expected UTF-8. A disagreement between any two of them therefore fails
 * a test. Every loop wraps its checks in SCOPED_TRACE, so a failure names the byte or case.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace platform {
namespace {

// Expected values: the Windows-1252 table published by the Unicode
// Consortium (MAPPINGS/VENDORS/MICSFT/WINDOWS/CP1252.TXT).
struct HighByte {
  unsigned char byte;
  char32_t code_point;
};
// These are the 27 bytes of 0x80–0x9F that map to characters outside that range. The five left
// over are in kUndefinedBytes, so the two tables together cover all 32 bytes of the range.
constexpr HighByte kDefinedHighBytes[] = {
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
    {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
    {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
    {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
    {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178},
};
constexpr unsigned char kUndefinedBytes[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

TEST(CodePage, MapsTheTwentySevenCharactersOfTheHighControlRange) {
  // Guards the table's length, so a dropped or duplicated row breaks the build instead of quietly
  // shrinking the test.
  static_assert(std::size(kDefinedHighBytes) == 27);
  for (const auto& c : kDefinedHighBytes) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp1252_to_code_point(c.byte), c.code_point);
    // The reverse map must lead back to the same byte, not merely to some byte.
    EXPECT_EQ(code_point_to_cp1252(c.code_point), c.byte);
    std::string utf8;
    append_utf8(utf8, c.code_point);
    // The same character also goes through the string converters, in both directions.
    EXPECT_EQ(utf8_from_cp1252(std::string(1, static_cast<char>(c.byte))), utf8);
    EXPECT_EQ(cp1252_from_utf8(utf8), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(CodePage, UndefinedBytesBecomeTheControlOfTheSameValueAndComeBack) {
  for (const unsigned char byte : kUndefinedBytes) {
    SCOPED_TRACE(static_cast<int>(byte));
    // An undefined byte such as 0x81 becomes U+0081, whose UTF-8 form is the two bytes C2 81,
    // which is exactly what the next check builds.
    EXPECT_EQ(cp1252_to_code_point(byte), char32_t{byte});
    const std::string utf8 = utf8_from_cp1252(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(utf8, std::string({'\xC2', static_cast<char>(byte)}));
    EXPECT_EQ(cp1252_from_utf8(utf8), std::string(1, static_cast<char>(byte)));
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = utf8_from_cp1252(all);
  // Each of the 256 bytes becomes exactly one UTF-8 character, so no byte is dropped or split into
  // several characters.
  EXPECT_EQ(utf8_length(utf8), 256u);
  EXPECT_EQ(cp1252_from_utf8(utf8), all);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t cp = cp1252_to_code_point(static_cast<unsigned char>(b));
    EXPECT_EQ(code_point_to_cp1252(cp), static_cast<unsigned char>(b));
    // Outside 0x80–0x9F every byte keeps its value as its code point. Inside that range, only the
    // five undefined bytes do.
    if (b < 0x80 || b >= 0xA0) {
      EXPECT_EQ(cp, char32_t(b)) << "Latin-1 range maps to itself";
    }
  }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // U+0080 and U+009F give '?' because those bytes mean other characters in this page. So only the
  // five undefined C1 code points come back as bytes, and a four-byte character still yields a
  // single '?'.
  struct Case {
    const char* name;
    std::string utf8;
    std::string want;
  } cases[] = {
      {"C1 control that Windows-1252 redefines", "\xC2\x80", "?"},
      {"C1 control 0x9F", "\xC2\x9F", "?"},
      {"Latin letter outside the page", "a\xC4\x81z", "a?z"},  // ā
      {"Greek letter", "\xCE\xB1", "?"},
      {"CJK", "\xE4\xB8\xAD", "?"},
      {"outside the BMP", "\xF0\x9F\x98\x80!", "?!"},
      {"replacement character itself", "\xEF\xBF\xBD", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cp1252_from_utf8(c.utf8), c.want);
  }
}

TEST(CodePage, EachByteOfMalformedUtf8BecomesOneQuestionMark) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string want;
  } cases[] = {
      {"lone continuation byte", "a\x80z", "a?z"},
      {"lead byte at the end", "a\xC3", "a?"},
      {"truncated three-byte sequence", "\xE2\x82z", "??z"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong three-byte", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"invalid lead byte", "\xFF\xFE", "??"},
      {"good character after a bad one", "\x80\xC3\xA9", "?\xE9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cp1252_from_utf8(c.utf8), c.want);
    EXPECT_EQ(cp1252_from_utf8(c.utf8).size(), utf8_length(c.utf8)) << "one byte per character";
  }
}

TEST(CodePage, ConvertsBasqueAndFrenchText) {
  EXPECT_EQ(cp1252_from_utf8("kañoi œuvre garçon été"), "ka\xF1oi \x9Cuvre gar\xE7on \xE9t\xE9");
  EXPECT_EQ(utf8_from_cp1252("ka\xF1oi \x9Cuvre"), "kañoi œuvre");
  // An embedded NUL converts like any other byte; the string built with length 3 keeps it.
  EXPECT_EQ(utf8_from_cp1252(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace platform
