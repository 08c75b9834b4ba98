/*
 * Tests read_file, which returns a file's bytes unchanged up to a size limit. Otherwise it raises
 * a RuntimeError whose number tells the kind of failure and whose description names the path.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime_error.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/raises.h"

namespace platform {
namespace {

using tolmeda::testing::TempDir;

TEST(ReadFile, ReadsAllBytes) {
  TempDir dir;
  const std::string bytes("a\0b\xFF\r\n", 6);
  // The limit of 100 is above the 6 bytes, and NUL, 0xFF and CRLF come back untouched.
  EXPECT_EQ(read_file(dir.write("f", bytes), 100), bytes);
  // An empty file passes even a limit of 0.
  EXPECT_EQ(read_file(dir.write("empty", ""), 0), "");
}

// Returns the number of the error that reading path raises, or 0 when the read succeeds. Along the
// way it checks that the description names the path.
std::int32_t error_number(const std::string& path, std::size_t max_bytes) {
  const auto e = tolmeda::testing::raised([&] { read_file(path, max_bytes); });
  if (!e) return 0;
  EXPECT_NE(e->description().find(path), std::string::npos) << "the error names the file";
  return e->number();
}

TEST(ReadFile, FailuresNameTheFileWithTheRunTimeNumbers) {
  TempDir dir;
  const std::string locked = dir.write("locked", "x");
  // Clears every permission bit, so opening the file for reading fails for anyone but root.
  chmod(locked.c_str(), 0);
  const bool root = geteuid() == 0;  // root reads anything
  const std::string fifo = dir.file("fifo");  // nobody writes to it: opening it to read must not wait
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The cases cover a path under a regular file, which counts as not found, a folder and a FIFO,
  // which count as access errors, and a 5-byte file against a limit of 4. They also cover the
  // unreadable file, which root can still read, so for root that case expects 0.
  struct Case {
    const char* name;
    std::string path;
    std::size_t max_bytes;
    std::int32_t number;
  } cases[] = {
      {"missing", dir.file("missing"), 10, kErrFileNotFound},
      {"under a file, not a folder", dir.file("locked") + "/x", 10, kErrFileNotFound},
      {"a folder", dir.path().string(), 10, kErrPathFileAccess},
      {"a named pipe", fifo, 10, kErrPathFileAccess},
      {"larger than allowed", dir.write("big", "12345"), 4, kErrPathFileAccess},
      {"not readable", locked, 10, root ? 0 : kErrPermissionDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_number(c.path, c.max_bytes), c.number);
  }
}

}  // namespace
}  // namespace platform
