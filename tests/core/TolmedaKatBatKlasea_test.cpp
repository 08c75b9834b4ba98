/*
 * Tests loading two scrambled category files from the add-in folder into ordered maps. On disk,
 * each record is a four-character length field followed by that many bytes, each combined with a
 * key that repeats cyclically. scramble is its own inverse, so one call both encodes and decodes.
 * CategoryFolder writes the files into a temporary folder set as the add-in folder, adds a
 * Quorvane.ini key entry when a non-default key is used, and clears the folder when destroyed.
 * Kargatu creates both maps first and then reads the Basque file before the French one; a failure
 * keeps whatever was already read.
 */
#include "addin/core/TolmedaKatBatKlasea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "addin/core/addin_folder.h"
#include "addin/core/settings.h"
#include "platform/runtime_error.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/raises.h"

namespace quorvane::core {
namespace {

using tolmeda::testing::raised;
using tolmeda::testing::TempDir;

TEST(CategoryScrambling, CombinesEachByteWithTheKeyCyclically) {
  // Worked by hand: a small letter xor its capital is 0x20; byte 11 ("k" 0x6B)
  // meets key byte 1 ("A" 0x41) again, giving 0x2A; "l" 0x6C with "B" 0x42 gives 0x2E.
  EXPECT_EQ(scramble("abcdefghijkl", "ABCDEFGHIJ"), "          *.");
  // The record puts the byte count 12 in front of the scrambled bytes as the zero-padded field
  // "0012".
  EXPECT_EQ(category_file_record("abcdefghijkl", "ABCDEFGHIJ"), "0012          *.");
  const std::string record = "IZE\tizen arrunta\t\xE9";
  // Scrambling twice with the same key restores the record, the non-ASCII byte included.
  EXPECT_EQ(scramble(scramble(record, kDefaultCategoryKey), kDefaultCategoryKey), record);
  // A 10000-byte record needs five digits, which the four-character length field cannot hold, so
  // building it raises.
  EXPECT_THROW(category_file_record(std::string(10000, 'x'), "ABCDEFGHIJ"), platform::RuntimeError);
}

// An add-in folder with category files scrambled with `key`.
class CategoryFolder {
 public:
  // The default key needs no ini file. Any other key is written under [Categories] so the loader
  // reads it from the folder.
  explicit CategoryFolder(const std::string& key = kDefaultCategoryKey) : key_(key) {
    if (key != kDefaultCategoryKey) dir_.write("Quorvane.ini", "[Categories]\nKey=" + key + "\n");
    set_addin_folder(dir_.path().string());
  }
  // The folder is cleared on destruction, so later tests do not read this temporary directory.
  ~CategoryFolder() { set_addin_folder(""); }

  std::string record(const std::string& plain) const { return category_file_record(plain, key_); }
  std::string write(const char* file, const std::string& bytes) const { return dir_.write(file, bytes); }

 private:
  TempDir dir_;
  std::string key_;
};

// Flattens a map into "key=value" strings in map order, so a whole map can be compared in one
// expectation.
std::vector<std::string> entries(const platform::OrderedMap* map) {
  std::vector<std::string> out;
  for (const auto& e : map->entries()) out.push_back(e.key + "=" + e.value);
  return out;
}

// Only the first two TAB-separated fields count. A third field is dropped, a repeated key keeps
// its first value ("second wins not" is lost), and an empty value is stored as empty.
TEST(TolmedaKatBatKlasea, ReadsBothFilesIntoTheirMaps) {
  CategoryFolder folder("Zz09Yy18Xx");
  folder.write(kBasqueCategoryFile, folder.record("IZE\tizen arrunta") + folder.record("ADI\taditza\tignored") +
                                        folder.record("IZE\tsecond wins not") + folder.record("EDL\t"));
  folder.write(kFrenchCategoryFile, folder.record("PRE\tpr\xE9position") + folder.record("NOM\tnom"));
  TolmedaKatBatKlasea categories;
  // Before Kargatu both maps are null, not empty; after deskargatu they are null again.
  EXPECT_FALSE(categories.Kargatuak());
  EXPECT_EQ(categories.Eus(), nullptr);
  categories.Kargatu();
  EXPECT_TRUE(categories.Kargatuak());
  EXPECT_EQ(entries(categories.Eus()), (std::vector<std::string>{"IZE=izen arrunta", "ADI=aditza", "EDL="}));
  EXPECT_EQ(entries(categories.Gaz()), (std::vector<std::string>{"PRE=préposition", "NOM=nom"}));
  EXPECT_EQ(categories.Eus()->item("XXX"), "");
  categories.deskargatu();
  EXPECT_FALSE(categories.Kargatuak());
  EXPECT_EQ(categories.Gaz(), nullptr);
}

// The length field may be zero-padded, or padded with spaces on either side: "   7", "0007" and "7
// " all read as 7.
TEST(TolmedaKatBatKlasea, LengthFieldsAllowLeadingZerosAndSpaces) {
  CategoryFolder folder;
  const std::string scrambled = scramble("ADJ\tadj", kDefaultCategoryKey);
  folder.write(kBasqueCategoryFile, "   7" + scrambled + "0007" + scramble("ADB\tadb", kDefaultCategoryKey) +
                                        "7   " + scramble("IOR\tior", kDefaultCategoryKey));
  folder.write(kFrenchCategoryFile, "");
  TolmedaKatBatKlasea categories;
  categories.Kargatu();
  EXPECT_EQ(entries(categories.Eus()), (std::vector<std::string>{"ADJ=adj", "ADB=adb", "IOR=ior"}));
  EXPECT_TRUE(categories.Gaz()->empty()) << "an empty file gives an empty map";
}

// The length field claims 20 bytes, but only 7 follow. This is not an error: the shorter record is
// read as it stands.
TEST(TolmedaKatBatKlasea, RecordCutShortByTheEndIsReadAsFarAsItGoes) {
  CategoryFolder folder;
  folder.write(kBasqueCategoryFile, "0020" + scramble("LOT\tlok", kDefaultCategoryKey));
  folder.write(kFrenchCategoryFile, "");
  TolmedaKatBatKlasea categories;
  categories.Kargatu();
  EXPECT_EQ(entries(categories.Eus()), std::vector<std::string>{"LOT=lok"});
}

// Offset 14 is where the second length field starts: 4 bytes of field plus the 10 bytes of
// "NOM\tnom ok". A sign, blanks or letters count as not a number, fewer than four bytes left is a
// truncated field, and a zero-length record counts as a record without a TAB.
TEST(TolmedaKatBatKlasea, MalformedRecordEndsTheLoadNamingFileAndOffset) {
  struct Case {
    const char* name;
    std::string tail;  // after one good record of 14 bytes with its length field
    const char* why;
  } cases[] = {
      {"length not a number", "00x5abcde", "length field is not a number at byte offset 14"},
      {"blank length", "    abc", "length field is not a number at byte offset 14"},
      {"negative length", "-001a", "length field is not a number at byte offset 14"},
      {"truncated length field", "00", "truncated length field at byte offset 14"},
      {"record without a TAB", "0003" + scramble("IZE", kDefaultCategoryKey), "record without a TAB at byte offset 14"},
      {"empty record", "0000", "record without a TAB at byte offset 14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CategoryFolder folder;
    // The good record comes first in each case, so the check at the end can show that entries read
    // before the error are kept.
    const std::string path = folder.write(kFrenchCategoryFile, folder.record("NOM\tnom ok") + c.tail);
    folder.write(kBasqueCategoryFile, "");
    TolmedaKatBatKlasea categories;
    const auto e = raised([&] { categories.Kargatu(); });
    ASSERT_TRUE(e) << "accepted";
    EXPECT_EQ(e->number(), platform::kErrBadFileFormat);
    EXPECT_EQ(e->description(), path + ": " + c.why);
    EXPECT_EQ(entries(categories.Gaz()), std::vector<std::string>{"NOM=nom ok"}) << "what was read stays";
  }
}

// The maps exist before either file is opened, so Kargatuak is true even though file-not-found was
// raised. With the Basque file missing nothing is read. With only the French file missing, the
// Basque map keeps its entry.
TEST(TolmedaKatBatKlasea, MissingFileFailsAfterTheMapsWereMade) {
  {
    CategoryFolder folder;
    folder.write(kFrenchCategoryFile, folder.record("NOM\tnom"));
    TolmedaKatBatKlasea categories;
    const auto e = raised([&] { categories.Kargatu(); });
    ASSERT_TRUE(e) << "accepted";
    EXPECT_EQ(e->number(), platform::kErrFileNotFound);
    EXPECT_NE(e->description().find(kBasqueCategoryFile), std::string::npos);
    EXPECT_TRUE(categories.Kargatuak());
    EXPECT_TRUE(categories.Eus()->empty());
    EXPECT_TRUE(categories.Gaz()->empty());
  }
  {
    CategoryFolder folder;
    folder.write(kBasqueCategoryFile, folder.record("IZE\tizena"));
    TolmedaKatBatKlasea categories;
    EXPECT_THROW(categories.Kargatu(), platform::RuntimeError);
    EXPECT_TRUE(categories.Kargatuak());
    EXPECT_EQ(entries(categories.Eus()), std::vector<std::string>{"IZE=izena"});
    EXPECT_TRUE(categories.Gaz()->empty());
  }
}

// The second Kargatu replaces the earlier IZE entry rather than adding ADI beside it.
TEST(TolmedaKatBatKlasea, ASecondLoadRebuildsBothMaps) {
  CategoryFolder folder;
  folder.write(kBasqueCategoryFile, folder.record("IZE\tizena"));
  folder.write(kFrenchCategoryFile, folder.record("NOM\tnom"));
  TolmedaKatBatKlasea categories;
  categories.Kargatu();
  folder.write(kBasqueCategoryFile, folder.record("ADI\taditza"));
  categories.Kargatu();
  EXPECT_EQ(entries(categories.Eus()), std::vector<std::string>{"ADI=aditza"});
}

// Loads the files shipped in the build's add-in folder, named by TOLMEDA_ADDIN_DIR, with the
// default key. It then checks that each expected tag has a non-empty name in the right language.
TEST(TolmedaKatBatKlasea, ShippedFilesLoadWithTheShippedKey) {
  const char* shipped = std::getenv("TOLMEDA_ADDIN_DIR");
  ASSERT_NE(shipped, nullptr) << "the tests run with the build's add-in folder";
  set_addin_folder(shipped);
  TolmedaKatBatKlasea categories;
  categories.Kargatu();
  // The folder is cleared once loading is done; the maps stay in memory for the checks below.
  set_addin_folder("");
  for (const char* tag : {"IZE", "IZB", "ADJ", "ADB", "ADI", "DET", "IOR", "LOT", "PRT", "ITJ", "POS", "AUR", "ATZ",
                          "EDL"}) {
    SCOPED_TRACE(tag);
    EXPECT_NE(categories.Eus()->item(tag), "");
  }
  for (const char* tag : {"NOM", "NPR", "ADJ", "ADV", "VER", "PRE", "DET", "PRO", "CON", "INT", "EDL"}) {
    SCOPED_TRACE(tag);
    EXPECT_NE(categories.Gaz()->item(tag), "");
  }
  EXPECT_EQ(categories.Gaz()->item("PRE"), "préposition");
}

}  // namespace
}  // namespace quorvane::core
