/*
 * Tests the core's small text and language helpers through table-driven cases: the language checks
 * and the lookup direction taken from them, apostrophe rewriting, exact list membership and unique
 * appends, ordering by length, trailing-return removal, region labels, markup stripping, and lemma
 * translation. Each table loop wraps its checks in SCOPED_TRACE, so a failure names the input that
 * caused it. The translation tests either bind a TestEngine or point the add-in folder at an empty
 * temporary directory. They then unbind the engine and clear the folder, so later tests start
 * unbound.
 */
#include "addin/core/FuntzioLaguntzaileak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "platform/runtime_error.h"
#include "tests/core/test_engine.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/raises.h"

namespace quorvane::core {
namespace {

using tolmeda::testing::raised;
using tolmeda::testing::TempDir;
using tolmeda::testing::TestEngine;
using Items = std::vector<std::string>;

// The direction follows the Basque flag alone. A Basque identifier gives "1", and every other
// identifier gives "2": French ones, 2060, 4108, 1033, 0 and the negated Basque identifier alike.
TEST(LanguageTests, BasqueIsOneIdentifierAndFrenchExactlyEleven) {
  struct Case {
    std::int32_t id;
    bool basque;
    bool french;
  } cases[] = {
      {1069, true, false},  {1036, false, true},  {3084, false, true},  {5132, false, true},
      {6156, false, true},  {7180, false, true},  {8204, false, true},  {9228, false, true},
      {10252, false, true}, {11276, false, true}, {12300, false, true}, {13324, false, true},
      {2060, false, false} /* Belgian French */,  {4108, false, false} /* Swiss French */,
      {1033, false, false}, {3082, false, false}, {0, false, false},    {-1069, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(is_basque(c.id), c.basque);
    EXPECT_EQ(is_french(c.id), c.french);
    EXPECT_EQ(lookup_direction(c.id), c.basque ? "1" : "2");
  }
}

TEST(NormalizeApostrophes, RewritesThroughTheCodePageKeepingTheLength) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"aujourd\u2019hui", "aujourd'hui"},
      {"l\u2019\u2019", "l''"},
      {"d'abord", "d'abord"},
      {"Etxe 9-x~\x7f", "Etxe 9-x~\x7f"},  // ASCII, DEL included, is its own code
      {"\u2018quoted\u2019", "\u2018quoted'"},  // the left quotation mark exists in the code page
      {"ka\u0101", "ka?"},
      {"\xE2\x82", "??"},
      {"œuvre €", "œuvre €"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    normalize_apostrophes(text);
    EXPECT_EQ(text, c.want);
  }
}

// Items are compared byte for byte. The "*", "?", "#" and "[x]" in a stored item are literal, so
// "EDL/abc" does not match "EDL/a*". Case also matters, so "ize/etxe" misses.
TEST(ContainsItem, ComparesItemsExactlyWithoutWildcards) {
  const Items items = {"IZE/etxe", "EDL/a*", "EDL/b?", "EDL/#", "EDL/[x]"};
  struct Case {
    const char* text;
    bool want;
  } cases[] = {
      {"IZE/etxe", true}, {"ize/etxe", false}, {"IZE/etx", false}, {"EDL/a*", true},
      {"EDL/abc", false}, {"EDL/bc", false},   {"EDL/5", false},   {"EDL/x", false},
      {"EDL/[x]", true},  {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(contains_item(c.text, items), c.want);
  }
  // An empty text against an empty list gives false rather than an error.
  EXPECT_FALSE(contains_item("", Items{}));
}

// add_unique uses the same exact comparison, so an item that looks like a pattern never stands for
// other items.
TEST(AddUnique, AppendsOnlyNewItems) {
  Items items;
  add_unique("EDL/a", items);
  EXPECT_EQ(items, Items{"EDL/a"}) << "a never-filled list gets element 0";
  add_unique("EDL/a", items);
  add_unique("EDL/*", items);
  add_unique("EDL/ab", items);
  EXPECT_EQ(items, (Items{"EDL/a", "EDL/*", "EDL/ab"})) << "\"EDL/*\" does not swallow \"EDL/ab\"";
}

// The result holds the count longest items, longest first. In "count takes the longest only" the
// two kept are "ccc" and "bb", not the first two items. Equal lengths keep input order. Length
// counts characters, so "ñññ" (six bytes) sorts after "abcd".
TEST(OrderByLength, LongestFirstAndStableOnTies) {
  struct Case {
    const char* name;
    Items items;
    std::size_t count;
    Items want;
  } cases[] = {
      {"ten before two eights in order", {"12345678", "1234567890", "abcdefgh"}, 3,
       {"1234567890", "12345678", "abcdefgh"}},
      {"empty items last", {"", "a", "", "bb"}, 4, {"bb", "a", "", ""}},
      {"characters, not bytes", {"ñññ", "abcd"}, 2, {"abcd", "ñññ"}},
      {"count takes the longest only", {"a", "ccc", "bb"}, 2, {"ccc", "bb"}},
      {"single", {"x"}, 1, {"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy proves the input list is only read, not reordered in place.
    const Items before = c.items;
    EXPECT_EQ(order_by_length(c.items, c.count), c.want);
    EXPECT_EQ(c.items, before) << "input unchanged";
  }
}

// Both a count of zero and a count past the list size (3 for two items) raise
// subscript-out-of-range instead of being clamped.
TEST(OrderByLength, CountZeroOrBeyondTheListRaises) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(count);
    const auto e = raised([&] { order_by_length({"a", "b"}, count); });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->number(), platform::kErrSubscriptOutOfRange);
  }
}

// Only one final "\r" goes: "etxe\r\r" keeps one, and a "\r" inside the text stays.
TEST(StripTrailingReturn, RemovesOneFinalCarriageReturn) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"etxe\r", "etxe"}, {"etxe\r\r", "etxe\r"}, {"\r", ""}, {"etxe", "etxe"}, {"e\rx", "e\rx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    strip_trailing_return(text);
    EXPECT_EQ(text, c.want);
  }
  // An empty string is not passed through unchanged; it raises invalid-procedure-call.
  std::string empty;
  const auto e = raised([&] { strip_trailing_return(empty); });
  ASSERT_TRUE(e) << "no error";
  EXPECT_EQ(e->number(), platform::kErrInvalidProcedureCall);
}

// A label loses its parentheses only when it is wrapped in single quotes. An unquoted "(Ipar.)"
// stays, and so does the lower-case "'(ipar.)'", which is not taken as a label.
TEST(UnwrapRegionLabels, UnwrapsOnlyQuotedLabels) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"iz. '(Ipar.)'", "iz. 'Ipar.'"},
      {"'(Heg.)' adj. '(Heg.)'", "'Heg.' adj. 'Heg.'"},
      {"iz. '(GN/Ipar.)'", "iz. 'GN/Ipar.'"},
      {"'(B/G)'", "'B/G'"},
      {"iz. (Ipar.)", "iz. (Ipar.)"},
      {"'(ipar.)'", "'(ipar.)'"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(unwrap_region_labels(c.in), c.want);
  }
}

// With bare false, only quoted parenthesised labels count; with bare true, the plain text is
// scanned. Each name is listed once in first-seen order, so the repeated "B/G" appears once.
// "Iparr." and lower-case "ipar." are not names.
TEST(RegionLabels, NamesTheLabelsOfATextInOrder) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* in;
    bool bare;
    Names want;
  } cases[] = {
      {"iz. '(GN/Ipar.)'", false, {"GN/Ipar."}},
      {"'(B/G)' adj. '(Heg.)' '(B/G)'", false, {"B/G", "Heg."}},
      {"Ipar. karrika", false, {}},
      {"Ipar.", true, {"Ipar."}},
      {"Heg., B/G", true, {"Heg.", "B/G"}},
      {"GN/Ipar.", true, {"GN/Ipar."}},
      {"Iparr. (Ipar.) ipar.", true, {}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(region_labels(c.in, c.bare), c.want);
  }
}

// Only the upper-case opening markers "<B>" and "<I>" are removed. "</B>", lower-case tags and
// markers such as "<K>" stay.
TEST(StripMarkup, RemovesBoldAndItalicMarkersOnly) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"<B>maison</B>", "maison</B>"},
      {"<I>domus<I>", "domus"},
      {"<b>x<i>", "<b>x<i>"},
      {"<K><KAT>", "<K><KAT>"},
      {"a<B><I>b", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(strip_markup(c.in), c.want);
  }
}

// The engine holds one "etxe" record per direction. Only the Basque identifier reads direction 1
// and gets "EU"; every other identifier, French or not, reads direction 2.
TEST(TranslateLemma, DirectionFollowsTheTextLanguage) {
  TestEngine engine("etxe\t1\t1\tetxe\tEU\\0\netxe\t2\t1\tetxe\tFR\\0\n");
  struct Case {
    std::int32_t language;
    const char* record;
  } cases[] = {{1069, "EU"}, {1036, "FR"}, {2060, "FR"}, {1033, "FR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(translate_lemma("etxe", c.language), c.record);
  }
}

// The first block gives the engine an oversized record field (40000). The lookup returns an empty
// record, and engine_missing stays false because the engine was there.
TEST(TranslateLemma, AnyFailureGivesTheEmptyRecord) {
  {
    TestEngine engine("*\t1\t40000\tx\tR\\0\n");
    const LemmaLookup overflow = look_up_lemma("etxe", kBasqueLanguage);
    EXPECT_EQ(overflow.record, "");
    EXPECT_FALSE(overflow.engine_missing);
  }
  TempDir empty;
  // Unbinding drops the engine bound above, so the next lookup must load the engine from the empty
  // folder and fails with engine_missing set.
  unbind_engine();
  set_addin_folder(empty.path().string());
  const LemmaLookup missing = look_up_lemma("etxe", kBasqueLanguage);
  EXPECT_EQ(missing.record, "");
  EXPECT_TRUE(missing.engine_missing);
  EXPECT_EQ(translate_lemma("etxe", kBasqueLanguage), "");
  // The engine is unbound and the folder cleared again, so later tests do not inherit the empty
  // folder.
  unbind_engine();
  set_addin_folder("");
}

}  // namespace
}  // namespace quorvane::core
