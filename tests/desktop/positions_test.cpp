#include "desktop/positions.h"

#include <gtest/gtest.h>

namespace tolmeda::desktop {
namespace {

TEST(PositionMap, CharactersBeyondTheBasicPlaneTakeTwoEditorUnits) {
  // "a😀b😀\r": host 0 a, 1 😀, 2 b, 3 😀, 4 \r; editor a0 😀1-2 b3 😀4-5 \r6.
  const PositionMap map(U"a\U0001F600b\U0001F600\r");
  struct Case {
    std::int32_t host;
    std::int32_t editor;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 6}, {5, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(map.to_editor(c.host), c.editor);
    EXPECT_EQ(map.to_host(c.editor), c.host);
  }
  // Inside a character's two units: the character's start.
  EXPECT_EQ(map.to_host(2), 1);
  EXPECT_EQ(map.to_host(5), 3);
  const PositionMap plain(U"abc\r");
  EXPECT_EQ(plain.to_editor(3), 3);
  EXPECT_EQ(plain.to_host(4), 4);
}

}  // namespace
}  // namespace tolmeda::desktop
