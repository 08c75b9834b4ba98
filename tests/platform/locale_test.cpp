/*
 * Tests how the message language is taken from the locale variables: LC_ALL first, then
 * LC_MESSAGES, then LANG, with an empty variable counting as unset. The language is the
 * lower-cased part before any territory, code set or modifier. The C and POSIX locales give an
 * empty language. message_language works on values passed in, and
 * message_language_from_environment reads the real environment in the same order.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/platform/scoped_variable.h"

namespace platform {
namespace {

// Locale names as glibc and the desktops set them (locale -a, /etc/default/locale),
// plus the spellings people type by hand.
TEST(MessageLanguage, LanguagePartOfTheGoverningLocale) {
  // frp_IT shows that the whole language part is kept, not just two letters. C.UTF-8 shows that a
  // code set does not hide the C locale.
  struct Case {
    const char* name;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* want;
  } cases[] = {
      {"full name", "", "", "fr_FR.UTF-8", "fr"},
      {"language only", "", "", "fr", "fr"},
      {"capitals", "", "", "FR_FR", "fr"},
      {"mixed case, no territory", "", "", "Fr.UTF-8", "fr"},
      {"modifier", "", "", "eu_ES@euro", "eu"},
      {"modifier without territory", "", "", "eu@euro", "eu"},
      {"other language", "", "", "en_GB.UTF-8", "en"},
      {"a language that only begins with fr", "", "", "frp_IT", "frp"},
      {"nothing set", "", "", "", ""},
      {"C", "", "", "C", ""},
      {"C with a code set", "", "", "C.UTF-8", ""},
      {"POSIX", "", "", "POSIX", ""},
      {"LC_ALL over the others", "eu_ES.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", "eu"},
      {"LC_ALL=C over a French LANG", "C", "", "fr_FR.UTF-8", ""},
      {"LC_MESSAGES over LANG", "", "fr_CA.UTF-8", "eu_ES", "fr"},
      {"empty LC_ALL is not set", "", "", "FR_BE", "fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(message_language(c.lc_all, c.lc_messages, c.lang), c.want);
  }
}

using tolmeda::testing::ScopedVariable;

TEST(MessageLanguage, ReadsTheVariablesInTheirOrder) {
  // An empty LC_ALL and an unset LC_MESSAGES leave LANG in charge.
  ScopedVariable all("LC_ALL", ""), messages("LC_MESSAGES", std::nullopt), lang("LANG", "FR_FR");
  EXPECT_EQ(message_language_from_environment(), "fr");
  // Each later ScopedVariable overrides the earlier one for the same name. At the end of the test
  // the later ones are undone first, in reverse order of declaration.
  ScopedVariable messages_set("LC_MESSAGES", "eu_ES.UTF-8");
  EXPECT_EQ(message_language_from_environment(), "eu");
  ScopedVariable all_set("LC_ALL", "POSIX");
  EXPECT_EQ(message_language_from_environment(), "");
}

}  // namespace
}  // namespace platform
