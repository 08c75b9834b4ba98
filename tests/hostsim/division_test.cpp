/*
 * Checks that divide_words and divide_sentences split a UTF-32 text into exactly the spans each
 * case in kCases expects, and that those spans tile the text. Each case is written in UTF-8. u32
 * decodes it to code points before division, and pieces re-encodes every span, so results compare
 * against readable strings. Both tests share kCases, so a new case is checked for its exact units
 * and for gap-free coverage.
 */
#include "hostsim/division.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace hostsim {
namespace {

// Each next() call yields one code point, so indexes into the result are the same positions that
// Span start and end count.
std::u32string u32(std::string_view utf8) {
  std::u32string out;
  for (platform::Utf8Reader r(utf8); !r.done();) out.push_back(r.next());
  return out;
}

// Spans are half-open, [start, end). A span {0, 6} over "etxe  zuria" gives the six code points
// "etxe  ", re-encoded as UTF-8.
std::vector<std::string> pieces(std::u32string_view text, const std::vector<Span>& spans) {
  std::vector<std::string> out;
  for (const Span& s : spans) {
    std::string piece;
    for (auto i = s.start; i < s.end; ++i) platform::append_utf8(piece, text[i]);
    out.push_back(piece);
  }
  return out;
}

// Expected units follow the host's division rules stated in division.h.
struct Case {
  const char* name;
  const char* text;
  std::vector<std::string> words;
  std::vector<std::string> sentences;
};

// A period directly followed by a digit still ends a sentence, so "2024an eta 3.5\r" gives the
// sentences "2024an eta 3." and "5\r".
const Case kCases[] = {
    {"plain words take their spaces", "etxe  zuria\r", {"etxe  ", "zuria", "\r"}, {"etxe  zuria\r"}},
    {"punctuation is a word with its spaces", "Kaixo, mundua.\r",
     {"Kaixo", ", ", "mundua", ".", "\r"}, {"Kaixo, mundua.\r"}},
    {"hyphen without spaces splits a compound", "kale-garbitzaile\r",
     {"kale", "-", "garbitzaile", "\r"}, {"kale-garbitzaile\r"}},
    {"hyphen with spaces is one word with its space", "kale - garbitzaile\r",
     {"kale ", "- ", "garbitzaile", "\r"}, {"kale - garbitzaile\r"}},
    {"apostrophe between letters belongs to the word", "l'homme d'affaires\r",
     {"l'homme ", "d'affaires", "\r"}, {"l'homme d'affaires\r"}},
    {"typographic apostrophe too", "l\u2019eau\r", {"l\u2019eau", "\r"}, {"l\u2019eau\r"}},
    {"apostrophe at a word's end stands alone", "etxe' bat\r", {"etxe", "' ", "bat", "\r"}, {"etxe' bat\r"}},
    {"digits and letters make one word", "2024an eta 3.5\r",
     {"2024an ", "eta ", "3", ".", "5", "\r"}, {"2024an eta 3.", "5\r"}},
    {"accented and special letters", "été ñandú œuvre\r", {"été ", "ñandú ", "œuvre", "\r"}, {"été ñandú œuvre\r"}},
    {"leading spaces of a paragraph are a word", "a\r  b\r", {"a", "\r", "  ", "b", "\r"}, {"a\r", "  b\r"}},
    {"a run of end marks ends one sentence", "Zer?! Bai... Ez.\r",
     {"Zer", "?", "! ", "Bai", ".", ".", ". ", "Ez", ".", "\r"}, {"Zer?! ", "Bai... ", "Ez.\r"}},
    {"sentence takes the spaces after its end", "Bat. Bi! Hiru? Lau\r",
     {"Bat", ". ", "Bi", "! ", "Hiru", "? ", "Lau", "\r"}, {"Bat. ", "Bi! ", "Hiru? ", "Lau\r"}},
    {"empty paragraphs are sentences of their own", "\r\r", {"\r", "\r"}, {"\r", "\r"}},
    {"a tab is a word of its own", "a\tb\r", {"a", "\t", "b", "\r"}, {"a\tb\r"}},
    {"empty text has no units", "", {}, {}},
};

TEST(Division, WordsAndSentencesFollowTheHostsRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u32string text = u32(c.text);
    EXPECT_EQ(pieces(text, divide_words(text)), c.words);
    EXPECT_EQ(pieces(text, divide_sentences(text)), c.sentences);
  }
}

// at holds where the next span must begin, starting from 0. Each span must start exactly there and
// be non-empty, and the last must end at text.size(). For the empty text there are no spans, and
// at stays 0, which equals its size.
TEST(Division, UnitsCoverTheTextWithoutGaps) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u32string text = u32(c.text);
    for (const auto& spans : {divide_words(text), divide_sentences(text)}) {
      std::int32_t at = 0;
      for (const Span& s : spans) {
        EXPECT_EQ(s.start, at);
        EXPECT_LT(s.start, s.end);
        at = s.end;
      }
      EXPECT_EQ(at, static_cast<std::int32_t>(text.size()));
    }
  }
}

}  // namespace
}  // namespace hostsim
