#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include "platform/runtime_error.h"
#include "tests/platform/raises.h"

namespace platform {
namespace {

using Answer = int();

TEST(DynamicLibrary, OpensOnFirstUseAndCachesEntryPoints) {
  DynamicLibrary lib(DLTEST_LIBRARY);
  EXPECT_FALSE(lib.is_open());
  Answer* first = lib.entry<Answer>("tolmeda_dltest_answer");
  EXPECT_TRUE(lib.is_open());
  EXPECT_EQ(first(), 42);
  EXPECT_EQ(lib.entry<Answer>("tolmeda_dltest_answer"), first);
}

TEST(DynamicLibrary, ReopensAfterClose) {
  DynamicLibrary lib(DLTEST_LIBRARY);
  EXPECT_EQ(lib.entry<Answer>("tolmeda_dltest_answer")(), 42);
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
    const auto e = tolmeda::testing::raised([&] { lib.entry<Answer>(c.entry); });
    ASSERT_TRUE(e) << "no error raised";
    EXPECT_EQ(e->number(), c.number);
    EXPECT_NE(e->description().find(c.number == kErrFileNotFound ? c.file : c.entry), std::string::npos)
        << e->description();
  }
}

}  // namespace
}  // namespace platform
