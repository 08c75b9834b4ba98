#include "addin/core/letter_code.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvane::core
