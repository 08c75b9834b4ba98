#include "addin/core/letter_code.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace quorvane::core {
namespace {

// Expected codes: the letter-code table of the dictionary.
TEST(LetterCode, EncodesAndDecodesWords) {
  struct Case {
    const char* word;
    const char* coded;
  } cases[] = {
      {"etxe", "etxe"},
      {"Donostia", "9donostia"},
      {"kañoi", "ka8oi"},
      {"été", "4et4e"},
      {"Été", "94et4e"},
      {"œuvre", "7uvre"},
      {"Œuvre", "97uvre"},
      {"garçon", "gar6on"},
      {"français", "fran6ais"},
      {"cœur", "c7ur"},
      {"naïf", "na2if"},
      {"ægir", "2xgir"},
      {"àâäèêëìîïòôöùûü", "3a5a2a3e5e2e3i5i2i3o5o2o3u5u2u"},
      {"áíóú", "4a4i4o4u"},
      {"aujourd'hui", "aujourd'hui"},
      {"kale-garbitzaile", "kale-garbitzaile"},
      {"ÑANDU", "989a9n9d9u"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(encode_word(c.word), c.coded);
    EXPECT_EQ(decode_word(c.coded), c.word);
  }
}

TEST(LetterCode, DigitsSixSevenEightAlwaysReadAsLetters) {
  EXPECT_EQ(decode_word("2x"), "æ");
  EXPECT_EQ(decode_word("a6b7c8"), "açbœcñ");
  EXPECT_EQ(decode_word("1986"), "1Ñç") << "codes are read first, then a 9 capitalizes what follows";
  EXPECT_EQ(decode_word("9"), "") << "a final 9 marks nothing";
}

// The letter code as a chain of replacements, one pair after another over
// the whole text, in the order of the table in letter_code.h: what the one
// pass over the text must give for any text, codes next to each other and
// stray bytes included.
std::string chain(std::string text, const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& [from, to] : pairs) text = platform::replace_all(text, from, to);
  return text;
}

// The capital marks read after the codes: a "9" is dropped and the character
// after it written as a capital (a stray byte after it stays as it is).
std::string capitals(const std::string& text) {
  std::string out;
  bool capital = false;
  for (platform::Utf8Reader r(text); !r.done();) {
    const std::size_t start = r.position();
    const char32_t cp = r.next();
    const std::string_view spelled = std::string_view(text).substr(start, r.position() - start);
    if (capital) {
      capital = false;
      if (cp == platform::kInvalidCodePoint) {
        out.append(spelled);
      } else {
        platform::append_utf8(out, platform::to_upper(cp));
      }
    } else if (cp == '9') {
      capital = true;
    } else {
      out.append(spelled);
    }
  }
  return out;
}

TEST(LetterCode, OnePassGivesWhatTheChainOfReplacementsGives) {
  const std::vector<std::pair<std::string, std::string>> encode = {
      {"á", "4a"}, {"é", "4e"}, {"í", "4i"}, {"ó", "4o"}, {"ú", "4u"}, {"à", "3a"}, {"è", "3e"}, {"ì", "3i"},
      {"ò", "3o"}, {"ù", "3u"}, {"â", "5a"}, {"ê", "5e"}, {"î", "5i"}, {"ô", "5o"}, {"û", "5u"}, {"ä", "2a"},
      {"ë", "2e"}, {"ï", "2i"}, {"ö", "2o"}, {"ü", "2u"}, {"ç", "6"},  {"ñ", "8"},  {"œ", "7"},  {"æ", "2x"}};
  std::vector<std::pair<std::string, std::string>> decode = {{"7", "œ"}, {"2x", "æ"}, {"8", "ñ"}, {"6", "ç"}};
  for (std::size_t i = 0; i + 4 < encode.size(); ++i) decode.emplace_back(encode[i].second, encode[i].first);
  const std::vector<std::string> pieces = {"2", "3", "4", "5", "6", "7", "8", "9", "a", "e", "x", "u", " ", "'",
                                           "á", "é", "à", "ñ", "ç", "œ", "æ", "Ü", "É", "\xC3", "\xA1", "\xC5"};
  std::mt19937 random(2026);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 10); n > 0; --n) text += pieces[random() % pieces.size()];
    SCOPED_TRACE(text);
    // Without capitals encode_word is the chain alone; decode_word is the
    // chain, then the capital marks.
    if (text.find("Ü") == std::string::npos && text.find("É") == std::string::npos) {
      ASSERT_EQ(encode_word(text), chain(text, encode));
    }
    ASSERT_EQ(decode_word(text), capitals(chain(text, decode)));
  }
}

}  // namespace
}  // namespace quorvane::core
