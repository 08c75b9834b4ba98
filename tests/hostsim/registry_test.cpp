/*
 * Tests the file-backed Registry. load reads a text file of bracketed key sections holding
 * name=value lines, set_value and delete_key change it in memory, and save writes it back. Key
 * paths and value names match regardless of letter case, and subkeys keep the spelling and order
 * of their creation. Malformed files, and values the format could not hold, raise
 * platform::RuntimeError.
 */
#include "platform/host/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime_error.h"

namespace platform::host {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep the directories of separate runs and tests apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("registry_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "registry.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(RegistryTest, AMissingFileIsAnEmptyRegistry) {
  // A path with no file loads as an empty registry, not an error.
  const Registry r = Registry::load(path_);
  EXPECT_FALSE(r.has_key(kWordAddinsKey));
  EXPECT_TRUE(r.subkeys(kWordAddinsKey).empty());
}

TEST_F(RegistryTest, ValuesSurviveASaveAndKeysIgnoreLetterCase) {
  Registry r;
  const std::string key = std::string(kWordAddinsKey) + "\\Quorvane.Connect";
  r.set_value(key, "LoadBehavior", "3");
  r.set_value(key, "FriendlyName", "Tolmeda EU/FR Hiztegia");
  r.set_value(std::string(kWordAddinsKey) + "\\Other.Connect", "LoadBehavior", "2");
  r.save(path_);
  const Registry back = Registry::load(path_);
  EXPECT_EQ(back.value(key, "loadbehavior"), "3");
  // The all-lower-case path finds the key written in mixed case.
  EXPECT_EQ(back.value("hkey_current_user\\software\\microsoft\\office\\word\\addins\\quorvane.connect",
                       "FriendlyName"),
            "Tolmeda EU/FR Hiztegia");
  // subkeys lists direct children in creation order, with their original spelling.
  EXPECT_EQ(back.subkeys(kWordAddinsKey), (std::vector<std::string>{"Quorvane.Connect", "Other.Connect"}));
  EXPECT_EQ(back.value(key, "Missing"), std::nullopt);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeys) {
  Registry r;
  r.set_value("HKEY_CLASSES_ROOT\\A", "@", "1");
  r.set_value("HKEY_CLASSES_ROOT\\A\\B", "@", "2");
  // "AB" shares the prefix "A" but is a sibling, not a subkey, so deleting "A" leaves it. A second
  // delete returns false.
  r.set_value("HKEY_CLASSES_ROOT\\AB", "@", "3");
  EXPECT_TRUE(r.delete_key("HKEY_CLASSES_ROOT\\A"));
  EXPECT_FALSE(r.has_key("HKEY_CLASSES_ROOT\\A\\B"));
  EXPECT_TRUE(r.has_key("HKEY_CLASSES_ROOT\\AB"));
  EXPECT_FALSE(r.delete_key("HKEY_CLASSES_ROOT\\A"));
}

TEST_F(RegistryTest, MalformedFilesAndValuesAreRefused) {
  // Refused files: a value before any section, a line without "=", an unclosed header, and a value
  // with an empty name.
  for (const char* text : {"LoadBehavior=3\n", "[key]\nno equals sign\n", "[unclosed\n", "[k]\n=3\n"}) {
    SCOPED_TRACE(text);
    write(text);
    EXPECT_THROW(Registry::load(path_), platform::RuntimeError);
  }
  Registry r;
  // A line break in a value, an empty name or an "=" in a name could not be written as one
  // name=value line.
  EXPECT_THROW(r.set_value("k", "name", "two\nlines"), platform::RuntimeError);
  EXPECT_THROW(r.set_value("k", "", "v"), platform::RuntimeError);
  EXPECT_THROW(r.set_value("k", "a=b", "v"), platform::RuntimeError);
}

}  // namespace
}  // namespace platform::host
