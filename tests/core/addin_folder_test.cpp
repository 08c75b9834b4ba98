/*
 * Tests how the add-in folder is found and overridden, and how SiblingLibrary binds a library
 * relative to it. Without an override, the folder is the directory of the module running the core,
 * and library names are left for the ordinary library search. With an override, file and library
 * names are joined to the folder, and trailing slashes are trimmed except for the root.
 * SiblingLibrary keeps its binding between calls but checks it against the current folder on each
 * get.
 */
#include "addin/core/addin_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/runtime_error.h"
#include "tests/platform/raises.h"
#include "tests/platform/temp_dir.h"

namespace quorvane::core {
namespace {

TEST(AddinFolder, IsTheFolderOfTheModuleHoldingTheCore) {
  // In the tests the core is linked into the test program itself.
  char self[PATH_MAX] = {};
  // readlink does not add a terminator, so the returned length builds the string. The buffer size
  // minus one keeps a zero byte at the end.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const std::string exe(self, static_cast<std::size_t>(n));
  EXPECT_EQ(addin_folder(), exe.substr(0, exe.rfind('/')));
  EXPECT_FALSE(addin_folder_overridden());
  EXPECT_EQ(sibling_library_name("libmenkarot.so"), "libmenkarot.so") << "ordinary library search";
}

TEST(AddinFolder, OverrideNamesFilesAndSiblingLibraries) {
  struct Case {
    const char* set;
    const char* folder;
  } cases[] = {{"/opt/tolmeda", "/opt/tolmeda"}, {"/opt/tolmeda//", "/opt/tolmeda"}, {"/", "/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    set_addin_folder(c.set);
    EXPECT_TRUE(addin_folder_overridden());
    EXPECT_EQ(addin_folder(), c.folder);
    // The root folder already ends in "/", so no second slash is added.
    const std::string prefix = std::string(c.folder) == "/" ? "/" : std::string(c.folder) + "/";
    EXPECT_EQ(addin_path("EUKat03.txt"), prefix + "EUKat03.txt");
    EXPECT_EQ(sibling_library_name("libmenkarot.so"), prefix + "libmenkarot.so");
  }
  // Clearing the override with an empty string returns to the module's own folder.
  set_addin_folder("");
  EXPECT_FALSE(addin_folder_overridden());
}

// A library stays bound from one call to the next, but a new folder is
// followed at once: its library, or the error that it has none.
TEST(SiblingLibrary, FollowsTheFolderSetAfterItWasBound) {
  SiblingLibrary engine("libmenkarot.so");
  const std::string folder = TEST_ENGINE_DIR;
  set_addin_folder(folder);
  EXPECT_NE(engine.get().entry<void()>("itzulpena_lortu"), nullptr);
  EXPECT_EQ(engine.get().file_name(), folder + "/libmenkarot.so");
  // Two gets in a row return the same binding, so the library is loaded once while the folder is
  // unchanged.
  EXPECT_EQ(&engine.get(), &engine.get()) << "bound once";

  tolmeda::testing::TempDir empty;
  // Switching to an empty folder must drop the old binding, so the entry lookup raises
  // file-not-found.
  set_addin_folder(empty.path().string());
  const auto e = tolmeda::testing::raised([&] { engine.get().entry<void()>("itzulpena_lortu"); });
  ASSERT_TRUE(e) << "the library of the old folder was kept";
  EXPECT_EQ(e->number(), platform::kErrFileNotFound);

  set_addin_folder(folder);
  EXPECT_NE(engine.get().entry<void()>("itzulpena_lortu"), nullptr) << "bound again in the folder set back";
  set_addin_folder("");
  // With no override, the binding falls back to the bare library name.
  EXPECT_EQ(engine.get().file_name(), "libmenkarot.so") << "no override: the ordinary library search";
}

}  // namespace
}  // namespace quorvane::core
