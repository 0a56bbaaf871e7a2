/*
 * Drives SetWindowPos and ShowWindow through a form's handle and reads the outcome back from that
 * form. The fixture installs the recording platform, then sizes, places and loads the form without
 * showing it, so each test starts from a hidden window that has a handle. Recorded events tell
 * whether a call loaded or activated the form again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pavex/ui/desktop.h"
#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

class WindowFunctionsTest : public ::testing::Test {
 protected:
  WindowFunctionsTest() {
    form->setBorderStyle(BorderStyle::kFixedToolWindow);
    form->setClientSize(4365, 1275);
    form->setLeft(100);
    form->setTop(200);
    EXPECT_TRUE(form->load().isOk());
  }

  testing::PlatformScope scope;
  std::shared_ptr<testing::TestForm> form = std::make_shared<testing::TestForm>(u"frmState");
};

TEST_F(WindowFunctionsTest, ProgressWindowPlacementShowsTopmostInPlace) {
  const std::uint32_t flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
  ASSERT_EQ(flags, 0x53u);
  EXPECT_EQ(SetWindowPos(form->hwnd(), HWND_TOPMOST, 0, 0, 0, 0, flags), 1);
  EXPECT_TRUE(form->topmost());
  EXPECT_TRUE(form->visible());
  EXPECT_EQ(form->left(), 100);
  // SWP_NOSIZE keeps the client width of 4365, to which the border adds 90.
  EXPECT_EQ(form->width(), 4455);
  EXPECT_EQ(form->events, (std::vector<std::string>{"Load", "Activate"}));
  EXPECT_EQ(ShowWindow(form->hwnd(), SW_SHOW), 1);  // it was visible already
  // Showing a visible form adds no second Load or Activate.
  EXPECT_EQ(form->events.size(), 2u);
}

TEST_F(WindowFunctionsTest, MovesSizesAndHides) {
  // Neither SWP_NOMOVE nor SWP_NOSIZE is set, so position and size both apply. The border takes 90
  // of the width and 405 of the height.
  EXPECT_EQ(SetWindowPos(form->hwnd(), HWND_NOTOPMOST, 10, 20, 1090, 855, SWP_HIDEWINDOW), 1);
  EXPECT_FALSE(form->topmost());
  EXPECT_EQ(form->left(), 10);
  EXPECT_EQ(form->top(), 20);
  EXPECT_EQ(form->width(), 1090);  // the outer size
  EXPECT_EQ(form->clientWidth(), 1000);
  EXPECT_EQ(form->clientHeight(), 450);
  EXPECT_FALSE(form->visible());

  form->setTopmost(true);
  EXPECT_EQ(SetWindowPos(form->hwnd(), 0, 5, 5, 0, 0, SWP_NOMOVE | SWP_NOSIZE), 1);
  EXPECT_TRUE(form->topmost());  // other values leave it
  EXPECT_EQ(form->left(), 10);
}

TEST_F(WindowFunctionsTest, ShowWindowTellsWhetherItWasVisible) {
  EXPECT_EQ(ShowWindow(form->hwnd(), SW_SHOW), 0);
  EXPECT_TRUE(form->visible());
  EXPECT_EQ(ShowWindow(form->hwnd(), SW_HIDE), 1);
  EXPECT_FALSE(form->visible());
}

TEST_F(WindowFunctionsTest, UnknownHandlesDoNothing) {
  // Kept from before the unload, so that the calls below use a handle that once named a form.
  const std::int32_t old = form->hwnd();
  ASSERT_TRUE(form->unload());
  EXPECT_EQ(SetWindowPos(old, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW), 0);
  EXPECT_EQ(ShowWindow(old, SW_SHOW), 0);
  EXPECT_EQ(SetWindowPos(0, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW), 0);
  EXPECT_FALSE(form->topmost());
}

}  // namespace
}  // namespace pavex::ui
