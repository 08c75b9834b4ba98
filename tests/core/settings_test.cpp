/*
 * Checks how add-in settings are read from the ini file. read_settings takes a file path, and a
 * missing file or missing key falls back to the kDefault constants. addin_settings and
 * addin_support_email read the file in the folder given to set_addin_folder, which is global
 * state, so each test sets it and then resets it to "". A category key that is not exactly ten
 * letters or digits is refused with kErrBadFileFormat, but the support address must still come
 * through.
 */
#include "addin/core/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "addin/core/addin_folder.h"
#include "platform/runtime_error.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/raises.h"

namespace quorvane::core {
namespace {

using tolmeda::testing::TempDir;

// Two reads against one folder: one before the file exists, and one after it holds only the
// Support Email key, which overrides that value alone.
TEST(Settings, AbsentFileOrKeysGiveTheDefaults) {
  TempDir dir;
  const Settings none = read_settings(dir.file("Quorvane.ini"));
  EXPECT_EQ(none.support_email, kDefaultSupportEmail);
  EXPECT_EQ(none.web_address, kDefaultWebAddress);
  EXPECT_EQ(none.help_viewer, kDefaultHelpViewer);
  EXPECT_EQ(none.category_key, kDefaultCategoryKey);
  const Settings partial = read_settings(dir.write("Quorvane.ini", "[Support]\nEmail=a@b.example\n"));
  EXPECT_EQ(partial.support_email, "a@b.example");
  EXPECT_EQ(partial.category_key, kDefaultCategoryKey);
}

TEST(Settings, ReadsEveryValueFromTheAddinFolder) {
  TempDir dir;
  // The file uses CRLF line ends, and the expected values carry no trailing carriage return.
  dir.write("Quorvane.ini",
            "[Support]\r\nEmail=x@y.example\r\nWeb=www.y.example\r\n"
            "[Help]\r\nViewer=/usr/bin/firefox\r\n[Categories]\r\nKey=abcDEF0123\r\n");
  // The folder stays set for the rest of the process, so it is reset to "" right after the read
  // and before any expectation runs.
  set_addin_folder(dir.path().string());
  const Settings s = addin_settings();
  set_addin_folder("");
  EXPECT_EQ(s.support_email, "x@y.example");
  EXPECT_EQ(s.web_address, "www.y.example");
  EXPECT_EQ(s.help_viewer, "/usr/bin/firefox");
  EXPECT_EQ(s.category_key, "abcDEF0123");
}

TEST(Settings, RefusesAKeyThatIsNotTenLettersOrDigits) {
  TempDir dir;
  // Five keys: five characters, eleven characters, ten with a hyphen, ten whose last byte is
  // outside ASCII, and empty.
  for (const char* key : {"short", "abcdefghijk", "abcde-ghij", "abcdefghi\xE9", ""}) {
    SCOPED_TRACE(key);
    const std::string path = dir.write("Quorvane.ini", std::string("[Categories]\nKey=") + key + "\n");
    // raised runs the lambda and holds the error it raised, if any, so the error can be checked
    // further.
    const auto e = tolmeda::testing::raised([&] { read_settings(path); });
    ASSERT_TRUE(e) << "accepted";
    EXPECT_EQ(e->number(), platform::kErrBadFileFormat);
    // The error description must name the refused file's path.
    EXPECT_NE(e->description().find(path), std::string::npos);
  }
}

// The support address is shown when something has gone wrong, often because
// of the settings themselves: a broken file must not silence the message.
TEST(Settings, SupportAddressSurvivesSettingsThatCannotBeRead) {
  struct Case {
    const char* name;
    const char* content;  // null: Quorvane.ini is a folder
    const char* want;
  };
  // An empty content means no file is written. A null content puts a folder where the file would
  // be. A bad category key still yields the file's address, but a line without "=" makes the
  // default address come back.
  const Case cases[] = {
      {"no file", "", kDefaultSupportEmail},
      {"readable", "[Support]\nEmail=x@y.example\n", "x@y.example"},
      {"bad category key", "[Support]\nEmail=x@y.example\n[Categories]\nKey=short\n", "x@y.example"},
      {"malformed line", "[Support]\nEmail x@y.example\n", kDefaultSupportEmail},
      {"not a file", nullptr, kDefaultSupportEmail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.content == nullptr) {
      std::filesystem::create_directory(dir.file(kSettingsFile));
    } else if (*c.content != '\0') {
      dir.write(kSettingsFile, c.content);
    }
    set_addin_folder(dir.path().string());
    std::string got;
    const auto e = tolmeda::testing::raised([&] { got = addin_support_email(); });
    set_addin_folder("");
    // The streamed description is evaluated only when the expectation fails, which is when e holds
    // an error.
    EXPECT_FALSE(e) << e->description();
    EXPECT_EQ(got, c.want);
  }
}

// TOLMEDA_ADDIN_DIR must name the build's add-in folder, and the assertion stops the test when it
// is unset.
TEST(Settings, ShippedFileHoldsTheDefaultKey) {
  // A missing Quorvane.ini must read the shipped category files too.
  const char* shipped = std::getenv("TOLMEDA_ADDIN_DIR");
  ASSERT_NE(shipped, nullptr);
  const Settings s = read_settings(std::string(shipped) + "/" + kSettingsFile);
  EXPECT_EQ(s.category_key, kDefaultCategoryKey);
  EXPECT_EQ(s.support_email, kDefaultSupportEmail);
  EXPECT_EQ(s.help_viewer, kDefaultHelpViewer);
}

}  // namespace
}  // namespace quorvane::core
