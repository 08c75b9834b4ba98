/*
 * Tests DynamicLibrary against a library whose entry point tolmeda_dltest_answer returns 42. The
 * library opens on the first entry lookup, not in the constructor, and can be closed and opened
 * again. Looking up the same name twice returns the same pointer. A missing file, a missing entry
 * point or a damaged file surfaces as a RuntimeError with a run-time number. raised() captures
 * that error so its number and description can be checked.
 */
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime_error.h"
#include "tests/platform/raises.h"
#include "tests/platform/temp_dir.h"

namespace platform {
namespace {

using Answer = int();

TEST(DynamicLibrary, OpensOnFirstUseAndCachesEntryPoints) {
  DynamicLibrary lib(DLTEST_LIBRARY);
  // Construction alone opens nothing; the first entry call does.
  EXPECT_FALSE(lib.is_open());
  Answer* first = lib.entry<Answer>("tolmeda_dltest_answer");
  EXPECT_TRUE(lib.is_open());
  EXPECT_EQ(first(), 42);
  EXPECT_EQ(lib.entry<Answer>("tolmeda_dltest_answer"), first);
}

TEST(DynamicLibrary, ReopensAfterClose) {
  DynamicLibrary lib(DLTEST_LIBRARY);
  EXPECT_EQ(lib.entry<Answer>("tolmeda_dltest_answer")(), 42);
  // After close, the next entry call opens the file again.
  lib.close();
  EXPECT_FALSE(lib.is_open());
  EXPECT_EQ(lib.entry<Answer>("tolmeda_dltest_answer")(), 42);
}

TEST(DynamicLibrary, MissingLibraryOrEntryPointRaisesTheRunTimeError) {
  struct Case {
    const char* name;
    const char* file;
    const char* entry;
    std::int32_t number;
  } cases[] = {
      {"library missing", "libtolmeda-no-such-library.so", "tolmeda_dltest_answer", kErrFileNotFound},
      {"entry point missing", DLTEST_LIBRARY, "no_such_entry", kErrEntryPointNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicLibrary lib(c.file);
    // raised gives nothing when no error is thrown, and the ASSERT that follows stops the case
    // before e is dereferenced.
    const auto e = tolmeda::testing::raised([&] { lib.entry<Answer>(c.entry); });
    ASSERT_TRUE(e) << "no error raised";
    EXPECT_EQ(e->number(), c.number);
    // For a missing library the description names the file; for a missing entry point it names the
    // entry.
    EXPECT_NE(e->description().find(c.number == kErrFileNotFound ? c.file : c.entry), std::string::npos)
        << e->description();
  }
}

// Reads the whole test library in binary mode; a default-constructed istreambuf_iterator marks the
// end of the stream.
std::string library_bytes() {
  std::ifstream in(DLTEST_LIBRARY, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A damaged library file is refused as a missing one is, before the loader
// maps it: a segment past the end of the file would otherwise kill the
// process with SIGBUS.
TEST(DynamicLibrary, DamagedLibraryRaisesTheRunTimeErrorInsteadOfCrashing) {
  const std::string whole = library_bytes();
  // Makes sure the 4096-byte cut really loses part of the file, with more than a page following
  // it.
  ASSERT_GT(whole.size(), 8192u);
  // A separate copy, so the other cases still start from the intact bytes.
  std::string far_table = whole;
  far_table[0x20] = '\x7f';  // e_phoff's low byte: the table now runs past the end
  far_table[0x21] = '\x3e';
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"cut after its first page", whole.substr(0, 4096), "segment"},
      {"cut inside its header", whole.substr(0, 40), "not a shared library"},
      {"empty", "", "not a shared library"},
      {"not a library", "!<arch>\nnot at all an ELF file, only text\n", "not a shared library"},
      {"program headers past the end", far_table, "program header table"},
  };
  // Every case writes the same file name in one temporary folder, overwriting the previous case's
  // file.
  tolmeda::testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("libdamaged.so", c.bytes);
    DynamicLibrary lib(path);
    const auto e = tolmeda::testing::raised([&] { lib.entry<Answer>("tolmeda_dltest_answer"); });
    ASSERT_TRUE(e) << "no error raised";
    // Every kind of damage is reported with the same number as a missing library, and the
    // description holds both the path and the reason.
    EXPECT_EQ(e->number(), kErrFileNotFound);
    EXPECT_NE(e->description().find(path), std::string::npos) << e->description();
    EXPECT_NE(e->description().find(c.why), std::string::npos) << e->description();
    // A refused file leaves the library closed.
    EXPECT_FALSE(lib.is_open());
  }
}

// A bare name is looked up as the loader would (here through the test
// program's RUNPATH), and the file found is checked before it is mapped.
TEST(DynamicLibrary, BareNameIsCheckedWhereTheLoaderWouldFindIt) {
  const std::filesystem::path folder = DLTEST_SEARCH_FOLDER;
  // The search folder may not exist yet; create_directories leaves an existing one as it is.
  std::filesystem::create_directories(folder);
  const std::string whole = library_bytes();
  // Truncating writes replace any copies left by an earlier run.
  std::ofstream(folder / "libtolmeda_dltest_whole.so", std::ios::binary | std::ios::trunc) << whole;
  std::ofstream(folder / "libtolmeda_dltest_cut.so", std::ios::binary | std::ios::trunc) << whole.substr(0, 4096);

  DynamicLibrary good("libtolmeda_dltest_whole.so");
  EXPECT_EQ(good.entry<Answer>("tolmeda_dltest_answer")(), 42);

  DynamicLibrary cut("libtolmeda_dltest_cut.so");
  const auto e = tolmeda::testing::raised([&] { cut.entry<Answer>("tolmeda_dltest_answer"); });
  ASSERT_TRUE(e) << "no error raised";
  EXPECT_EQ(e->number(), kErrFileNotFound);
  // The error names the full path where the bare name was found, which shows the check ran on the
  // resolved file.
  EXPECT_NE(e->description().find((folder / "libtolmeda_dltest_cut.so").string()), std::string::npos)
      << e->description();
}

}  // namespace
}  // namespace platform
