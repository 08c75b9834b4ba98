/*
 * Tests ScopedMessageRecorder, which captures show_message calls as text, title and icon while it
 * lives. When it ends, the recorder that was active before it takes over again.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MessageBox, RecorderKeepsEveryMessageInOrder) {
  ScopedMessageRecorder recorder;
  show_message("Ez dago Tolmeda EU/FR Hiztegia kargatua!", "Tolmeda", MessageIcon::kExclamation);
  // A call without an icon argument records kNone.
  show_message("bigarrena", "Tolmeda EU/FR Hiztegia");
  ASSERT_EQ(recorder.shown.size(), 2u);
  EXPECT_EQ(recorder.shown[0].text, "Ez dago Tolmeda EU/FR Hiztegia kargatua!");
  EXPECT_EQ(recorder.shown[0].title, "Tolmeda");
  EXPECT_EQ(recorder.shown[0].icon, MessageIcon::kExclamation);
  EXPECT_EQ(recorder.shown[1].icon, MessageIcon::kNone);
}

TEST(MessageBox, NestedRecordersRestoreTheOuterOne) {
  ScopedMessageRecorder outer;
  {
    ScopedMessageRecorder inner;
    show_message("inner", "t");
    EXPECT_EQ(inner.shown.size(), 1u);
  }
  // Once the inner recorder has ended, messages reach the outer one again, and the outer one never
  // saw the inner message.
  show_message("outer", "t");
  ASSERT_EQ(outer.shown.size(), 1u);
  EXPECT_EQ(outer.shown[0].text, "outer");
}

}  // namespace
}  // namespace platform
