/*
 * Tests the in-memory command bar model on its own, with no host. Bars and controls share one
 * BarsShared state, whose changed callback receives the owner name of whatever changed, and
 * removing an owner deletes the bars and controls it owns wherever they sit. Errors arrive as
 * platform RuntimeError numbers, which error_of turns into plain values so each test can compare
 * them directly.
 */
#include "platform/host/command_bar_objects.h"

#include <gtest/gtest.h>

#include "platform/host/errors.h"

namespace platform::host {
namespace {

namespace ph = platform::host;

// Returns the number of a thrown RuntimeError, or 0 when f returns normally; any other exception
// escapes to the test.
std::int32_t error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

class CommandBarsTest : public ::testing::Test {
 protected:
  // The callback is set after bars_ is built from the same shared state, so every change,
  // including those made by the tests, lands in changed_.
  CommandBarsTest() : shared_(std::make_shared<BarsShared>()), bars_(shared_) {
    shared_->changed = [this](const std::string& owner) { changed_.push_back(owner); };
  }
  std::shared_ptr<BarsShared> shared_;
  CommandBarsImpl bars_;
  std::vector<std::string> changed_;
};

// Lookup ignores case; a missing name raises kErrInvalidCall rather than returning null.
TEST_F(CommandBarsTest, BarsAreFoundByNameIgnoringCaseAndAMissingOneRaises5) {
  bars_.add_bar("Tolmeda EU/FR Hiztegia", "T.dot");
  EXPECT_EQ(bars_.Item("tolmeda eu/fr hiztegia")->Name(), "Tolmeda EU/FR Hiztegia");
  EXPECT_EQ(error_of([&] { bars_.Item("Nothing here"); }), ph::kErrInvalidCall);
}

// FindControl searches only the top level; reaching the inner button takes the popup's own
// CommandBar. A button has no Controls, a popup rejects a face id, and Add rejects this raw type
// value.
TEST_F(CommandBarsTest, PopupsHoldControlsAndFindControlLooksAtTheTopOnly) {
  auto bar = bars_.add_bar("Bar", "");
  auto popup = bar->Controls()->Add(ph::ControlType::kPopup, true);
  popup->SetTag("Kontsulta");
  auto inner = popup->Controls()->Add(ph::ControlType::kButton, true);
  inner->SetTag("inner");
  EXPECT_EQ(bar->FindControl("Kontsulta"), popup);
  EXPECT_EQ(bar->FindControl("inner"), nullptr);
  EXPECT_EQ(popup->CommandBar()->FindControl("inner"), inner);
  EXPECT_EQ(popup->CommandBar()->Controls()->Count(), 1);
  EXPECT_TRUE(inner->Temporary());
  EXPECT_EQ(error_of([&] { inner->Controls(); }), ph::kErrNotSupported);
  EXPECT_EQ(error_of([&] { popup->SetFaceId(463); }), ph::kErrNotSupported);
  EXPECT_EQ(error_of([&] { bar->Controls()->Add(static_cast<ph::ControlType>(2), true); }), ph::kErrInvalidCall);
}

// Item by caption searches one level only, and the index starts at 1, so Item(2) on a single
// control is out of range.
TEST_F(CommandBarsTest, ControlsAreFoundByCaptionOrIndex) {
  auto bar = bars_.add_bar("Menu Bar", "");
  auto menu = bar->Controls()->Add(ph::ControlType::kPopup, false);
  menu->SetCaption("Tolmeda EU/FR Hiztegia");
  auto sub = menu->Controls()->Add(ph::ControlType::kPopup, false);
  sub->SetCaption("Kontsulta EU/F&R");
  EXPECT_EQ(bar->Controls()->Item("Tolmeda EU/FR Hiztegia")->Controls()->Item("Kontsulta EU/F&R"), sub);
  EXPECT_EQ(bar->Controls()->Item(1), menu);
  EXPECT_EQ(error_of([&] { bar->Controls()->Item("Kontsulta EU/F&R"); }), ph::kErrInvalidCall);
  EXPECT_EQ(error_of([&] { bar->Controls()->Item(2); }), ph::kErrInvalidCall);
}

// Deleting a popup deletes its whole subtree; every handle to it then raises kErrObjectDeleted,
// including a second Delete.
TEST_F(CommandBarsTest, DeletingAPopupDeletesEverythingBelowIt) {
  auto bar = bars_.add_bar("Bar", "");
  auto popup = bar->Controls()->Add(ph::ControlType::kPopup, true);
  auto child = popup->Controls()->Add(ph::ControlType::kPopup, true);
  auto grandchild = child->Controls()->Add(ph::ControlType::kButton, true);
  popup->Delete();
  EXPECT_EQ(bar->Controls()->Count(), 0);
  for (const auto& c : {popup, child, grandchild}) {
    EXPECT_EQ(error_of([&] { (void)c->Caption(); }), ph::kErrObjectDeleted);
  }
  EXPECT_EQ(error_of([&] { popup->Delete(); }), ph::kErrObjectDeleted);
}

TEST_F(CommandBarsTest, ChangesReportTheirOwnerAndRemovingAnOwnerTakesItsControlsAway) {
  auto menu_bar = bars_.add_bar("Menu Bar", "");
  // add_owned tags each control with an owner; an empty owner leaves it unowned, so remove_owned
  // keeps it.
  auto builtin = menu_bar->controls()->add_owned(ph::ControlType::kPopup, false, "");
  auto mine = menu_bar->controls()->add_owned(ph::ControlType::kPopup, false, "T.dot");
  auto nested = builtin->dropdown()->controls()->add_owned(ph::ControlType::kButton, false, "T.dot");
  bars_.add_bar("Own toolbar", "T.dot");
  changed_.clear();
  mine->Controls()->Add(ph::ControlType::kButton, true);
  // One change is reported, named for the owner of the popup the button was added to.
  EXPECT_EQ(changed_, std::vector<std::string>{"T.dot"});
  // Removal reaches the owned button nested under the unowned popup as well as the owned bar.
  bars_.remove_owned("T.dot");
  EXPECT_EQ(menu_bar->Controls()->Count(), 1);
  EXPECT_EQ(builtin->Controls()->Count(), 0);
  EXPECT_EQ(bars_.find_bar("Own toolbar"), nullptr);
  EXPECT_EQ(error_of([&] { mine->SetCaption("x"); }), ph::kErrObjectDeleted);
}

}  // namespace
}  // namespace platform::host
