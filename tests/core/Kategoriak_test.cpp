/*
 * Tests the two built-in category tables held by Kargatu's result. The first table maps Basque
 * abbreviations and the second French ones to full names, each kept in its own table order rather
 * than sorted. Lookups match keys exactly and give an empty name for unknown keys or unloaded
 * tables. A repeated Kargatu rebuilds the same tables, deskargatu empties them, and
 * kategoriak_instance always returns the same object.
 */
#include "addin/core/Kategoriak.h"

#include <gtest/gtest.h>

namespace quorvane::core {
namespace {

TEST(Kategoriak, HoldsBothTablesInTableOrder) {
  // Kargatu must run before the tables hold anything; the sizes 26 and 57 check that every entry
  // was loaded.
  Kategoriak tables;
  tables.Kargatu();
  const auto& basque = tables.kategoriak1();
  const auto& french = tables.kategoriak2();
  ASSERT_EQ(basque.size(), 26u);
  ASSERT_EQ(french.size(), 57u);
  EXPECT_EQ(basque.entries().front().key, "adb.");
  EXPECT_EQ(basque.entries().back().key, "zenbtz. zehaztgb.");
  EXPECT_EQ(french.entries().front().key, "adj.");
  EXPECT_EQ(french.entries()[51].key, "vi./vt.");
  EXPECT_EQ(french.entries()[52].key, "vi.") << "the table's own order, not sorted";
  EXPECT_EQ(french.entries().back().key, "vt.");
}

// Expected names: the category tables of the dictionary.
TEST(Kategoriak, GivesFullNamesOfAbbreviations) {
  Kategoriak tables;
  tables.Kargatu();
  struct Case {
    const char* abbreviation;
    const char* basque;
    const char* french;
  } cases[] = {
      {"iz.", "izena", ""},
      {"adj.", "adjetiboa", "adjectif"},
      {"adj. num./nm.", "", "adjectif numéral et nom masculin"},
      {"da/du/zaio ad.", "da/du/zaio aditza", ""},
      {"vi./vpr./vt.", "", "verbe intransitif, verbe pronominal et verbe transitif"},
      {"pron. dém.", "", "pronom démostratif"},
      {"interj.", "interjekzioa", "interjection"},
      {"---", "", ""},
      {"IZ.", "", ""},
      {"iz", "", ""},
  };
  // Keys must match exactly, so "IZ." and the dotless "iz" give empty names in both tables, as
  // does "---".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.abbreviation);
    EXPECT_EQ(tables.kategoriak1().item(c.abbreviation), c.basque);
    EXPECT_EQ(tables.kategoriak2().item(c.abbreviation), c.french);
  }
}

TEST(Kategoriak, UnloadedTablesGiveEmptyNames) {
  Kategoriak tables;
  EXPECT_EQ(tables.kategoriak1().item("iz."), "") << "before the first load";
  tables.Kargatu();
  tables.Kargatu();
  EXPECT_EQ(tables.kategoriak1().size(), 26u) << "a second load builds the same maps";
  // deskargatu empties both tables, so lookups again give empty names, just as before the first
  // load.
  tables.deskargatu();
  EXPECT_TRUE(tables.kategoriak1().empty());
  EXPECT_EQ(tables.kategoriak2().item("adj."), "");
  EXPECT_EQ(&kategoriak_instance(), &kategoriak_instance());
}

}  // namespace
}  // namespace quorvane::core
