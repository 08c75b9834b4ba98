#include "hostsim/snapshot.h"

#include <gtest/gtest.h>

namespace hostsim {
namespace {

// `tolmeda popup --json` is read by scripts: whatever bytes a caption or a
// file name holds, the output must be valid JSON in UTF-8.
TEST(Snapshot, JsonStringsAreValidUtf8WhateverTheBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"plain", "etxe", "\"etxe\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "a\r\n\tb", "\"a\\r\\n\\tb\""},
      {"other control", std::string("a\x01", 2), "\"a\\u0001\""},
      {"letters beyond ASCII", "Saint-S\xC3\xA9" "bastien", "\"Saint-S\xC3\xA9" "bastien\""},
      {"byte that starts nothing", "x\xFF.txt", "\"x\\ufffd.txt\""},
      {"sequence cut short", "x\xC3", "\"x\\ufffd\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    append_json_string(c.text, out);
    EXPECT_EQ(out, c.want);
  }
}

}  // namespace
}  // namespace hostsim
