/*
 * Drives a real FrmState with a clock, a screen size and an event receiver under the test's
 * control. The fixture installs a FixedPlatform on the desktop, open() makes and loads a window
 * that reports to the counter, and a test then moves the clock and calls RefreshImage, or closes
 * the window. Loading reads both the clock and the screen, so whatever the window is to start from
 * has to be set before open().
 */
#include "progress/frm_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pavex/ui/desktop.h"
#include "pavex/ui/input.h"
#include "pavex/ui/platform.h"

namespace pavex::progress {
namespace {

// A clock that stands still unless the test moves it, and a chosen screen.
class FixedPlatform : public ui::PlatformWrapper {
 public:
  using ui::PlatformWrapper::PlatformWrapper;
  // Seconds since midnight; a set reading wins over hundredths. Near 3600 s neighbouring floats
  // lie 1/4096 s apart, so the division errs by about 0.012 hundredths at most and the window's
  // rounding gives the whole tick back.
  float timeOfDay() override {
    return reading ? *reading : static_cast<float>(hundredths) / 100.0f;
  }
  ui::ScreenSize screenSize() override { return screen; }

  long hundredths = 360000;  // 01:00:00
  // A reading of the test's choosing, exact to the bit, in place of hundredths.
  std::optional<float> reading;
  ui::ScreenSize screen;
};

class UnloadCounter : public FrmStateEvents {
 public:
  void UnloadWindow() override { ++count; }
  int count = 0;
};

class FrmStateTest : public ::testing::Test {
 protected:
  FrmStateTest() : platform_(ui::Desktop::current().platform()) {
    ui::Desktop::current().setPlatform(&platform_);
  }
  ~FrmStateTest() override {
    // The order matters: the window unloads while platform_ is still installed, and the desktop
    // drops its pointer before platform_ is destroyed with the other members.
    closeQuietly();
    ui::Desktop::current().setPlatform(nullptr);
  }

  // Unloads the window of the test without counting it.
  void closeQuietly() {
    if (!window_ || !window_->loaded()) return;
    // Without a receiver onUnload skips UnloadWindow, so count stays as the test left it.
    window_->setEvents(nullptr);
    (void)window_->unload();
  }

  // Replaces the test's window with a newly loaded one, whose last tick is the clock's present
  // one. The returned reference is good until the next open(), which lets go of the window. A
  // failed load is recorded but does not stop the test, since ASSERT_TRUE cannot stand in a
  // function that returns a value.
  FrmState& open() {
    closeQuietly();
    window_ = std::make_shared<FrmState>();
    window_->setEvents(&counter_);
    EXPECT_TRUE(window_->load().isOk());
    return *window_;
  }

  // Declared before window_ and so destroyed after it: the window holds a bare pointer to
  // counter_.
  FixedPlatform platform_;
  UnloadCounter counter_;
  std::shared_ptr<FrmState> window_;
};

TEST_F(FrmStateTest, DesignOfTheWindow) {
  FrmState& w = open();
  EXPECT_EQ(w.name(), u"frmState");
  EXPECT_EQ(w.clientWidth(), 4365);
  EXPECT_EQ(w.clientHeight(), 1275);
  EXPECT_EQ(w.borderStyle(), ui::BorderStyle::kFixedToolWindow);
  EXPECT_EQ(w.caption(), u"");
  EXPECT_FALSE(w.minButton());
  EXPECT_FALSE(w.maxButton());
  EXPECT_FALSE(w.showInTaskbar());
  EXPECT_EQ(w.font().name, u"宋体");
  EXPECT_EQ(w.font().sizePoints, 9);

  EXPECT_EQ(w.Label1.caption(), u"正在搜索，请等候......");
  EXPECT_EQ(w.Label1.left(), 1230);
  EXPECT_EQ(w.Label1.top(), 300);
  EXPECT_TRUE(w.Label1.autoSize());
  EXPECT_GT(w.Label1.width(), 0);
  EXPECT_EQ(w.Label1.font().sizePoints, 10.5);

  EXPECT_EQ(w.Command1.caption(), u"取消");
  EXPECT_EQ(w.Command1.rect(), (ui::Rect{1830, 780, 675, 375}));
  EXPECT_EQ(w.Image1.rect(), (ui::Rect{540, 120, 480, 480}));
  EXPECT_EQ(w.Image2.rect(), (ui::Rect{360, 360, 480, 480}));
}

struct SpinPositionRow {
  int step;
  std::int16_t left, top;
};

// With the design positions, left is 540 + 180 sin(angle) and top is 240 + 180 cos(angle). Step 1
// is 10 degrees: 571.26 and 417.27, stored as 571 and 417. The other rows are the quarter turns,
// where rounding hides the short value of pi.
TEST_F(FrmStateTest, SpinPositionsOnTheCircle) {
  const FrmState& w = open();
  const SpinPositionRow rows[] = {
      {0, 540, 420}, {1, 571, 417}, {9, 720, 240}, {18, 540, 60}, {27, 360, 240},
  };
  for (const SpinPositionRow& row : rows) {
    SCOPED_TRACE(row.step);
    EXPECT_EQ(w.intSpinPos[row.step][0], row.left);
    EXPECT_EQ(w.intSpinPos[row.step][1], row.top);
  }
  EXPECT_EQ(w.intStep, 0);
  EXPECT_FALSE(w.blnUnloading);
  EXPECT_EQ(w.lngLastTick, 360000);
}

TEST_F(FrmStateTest, CentredWithItsOuterSize) {
  platform_.screen = {20000, 10000};
  const FrmState& w = open();
  // If outer and client size were equal, the checks below could not tell which of them onLoad
  // centres by.
  ASSERT_GT(w.width(), w.clientWidth());
  ASSERT_GT(w.height(), w.clientHeight());
  EXPECT_EQ(w.left(), (20000 - w.width()) / 2);
  EXPECT_EQ(w.top(), (10000 - w.height()) / 2);
}

struct SpinRow {
  const char* name;
  long elapsed;  // hundredths of a second since load
  std::int16_t step;
  bool moved;
};

// The step is elapsed / 5, rounded, modulo 36: 7 gives 1.4 and step 1, 8 gives 1.6 and step 2, 180
// gives 36 and step 0. 100003 gives 20000.6, rounded to 20001, which leaves 21 after 555 turns. A
// clock that went back reads below the limit, so RefreshImage returns early and keeps the old
// tick.
TEST_F(FrmStateTest, SpinnerAdvancesByElapsedTime) {
  const SpinRow rows[] = {
      {"five hundredths: nothing", 5, 0, false},
      {"six: one step", 6, 1, true},
      {"seven: one step", 7, 1, true},
      {"eight: two steps", 8, 2, true},
      {"one hundred eighty: a whole turn", 180, 0, true},
      {"very long: still within the circle", 100003, 21, true},
      {"the clock went back (midnight passed): nothing", -8000000, 0, false},
  };
  for (const SpinRow& row : rows) {
    SCOPED_TRACE(row.name);
    FrmState& w = open();
    platform_.hundredths += row.elapsed;
    w.RefreshImage();
    EXPECT_EQ(w.intStep, row.step);
    // A whole turn ends on step 0 but still moves the picture, from its design place 360, 360 to
    // 540, 420; the step alone would not show that.
    const ui::Rect expected =
        row.moved ? ui::Rect{static_cast<double>(w.intSpinPos[row.step][0]),
                             static_cast<double>(w.intSpinPos[row.step][1]), 480, 480}
                  : ui::Rect{360, 360, 480, 480};
    EXPECT_EQ(w.Image2.rect(), expected);
    EXPECT_EQ(w.Image1.refreshCount(), row.moved ? 1 : 0);
    EXPECT_EQ(w.Image2.refreshCount(), row.moved ? 1 : 0);
    EXPECT_EQ(w.lngLastTick, row.moved ? platform_.hundredths : platform_.hundredths - row.elapsed);
    // Back to the starting time, so that the next row's window loads at 360000 again.
    platform_.hundredths -= row.elapsed;
  }
}

TEST_F(FrmStateTest, ReadingsAreRoundedHalfToEvenBeforeTheyCount) {
  // Readings a hair either side of 5.5 hundredths after the load, and the
  // half rounded to the even tick: 5 more after an odd tick, 6 after an even.
  const struct {
    const char* name;
    float loadedAt, readAt;  // seconds, exact floats
    bool moved;
  } rows[] = {
      {"5.47 after an even tick: nothing", 0x1.c2p+11f /* 360000 */, 0x1.c201cp+11f, false},
      {"5.5 after an even tick: one step", 0x1.c2p+11f, 0x1.c201c2p+11f, true},
      {"5.5 after an odd tick: nothing", 0x1.c20052p+11f /* 360001 */, 0x1.c20214p+11f, false},
      {"5.53 after an odd tick: one step", 0x1.c20052p+11f, 0x1.c20216p+11f, true},
  };
  // The scaling to hundredths is done in float, where neighbours near 360000 lie 1/32 apart, and
  // this makes the halves exact. 0x1.c201c2p+11 is about 5.493 hundredths past 360000 and becomes
  // 360005.5, rounded to 360006: 6 elapsed, a move. 0x1.c20214p+11 becomes 360006.5, which passes
  // RefreshImage's early test but rounds to 360006, only 5 after 360001, so the second check in
  // advanceBy ends it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    platform_.reading = row.loadedAt;
    FrmState& w = open();
    platform_.reading = row.readAt;
    w.RefreshImage();
    EXPECT_EQ(w.intStep, row.moved ? 1 : 0);
    EXPECT_EQ(w.Image2.refreshCount(), row.moved ? 1 : 0);
  }
}

TEST_F(FrmStateTest, SmallStepsAddUpUntilAMove) {
  FrmState& w = open();
  platform_.hundredths += 3;
  w.RefreshImage();
  platform_.hundredths += 2;
  w.RefreshImage();
  EXPECT_EQ(w.intStep, 0);
  // The two calls before left lngLastTick alone, so 3 + 2 + 1 count as 6 since the load.
  platform_.hundredths += 1;
  w.RefreshImage();
  EXPECT_EQ(w.intStep, 1);
  EXPECT_EQ(w.Image2.left(), 571);
  EXPECT_EQ(w.Image2.top(), 417);
  // From the move on, time counts from the move.
  platform_.hundredths += 5;
  w.RefreshImage();
  EXPECT_EQ(w.intStep, 1);
  // 8 since the move: 8 / 5 + 1 = 2.6, rounded to step 3.
  platform_.hundredths += 3;
  w.RefreshImage();
  EXPECT_EQ(w.intStep, 3);
}

TEST_F(FrmStateTest, EveryCloseRaisesUnloadWindowOnce) {
  enum class Close { kButton, kCloseBox, kOwner, kQueuedClick };
  for (Close how : {Close::kButton, Close::kCloseBox, Close::kOwner, Close::kQueuedClick}) {
    SCOPED_TRACE(static_cast<int>(how));
    counter_.count = 0;
    FrmState& w = open();
    ASSERT_TRUE(w.show(ui::ShowMode::kModeless).isOk());
    switch (how) {
      case Close::kButton:
        w.Command1.click();
        break;
      case Close::kCloseBox:
        EXPECT_TRUE(w.requestClose());
        break;
      case Close::kOwner:
        EXPECT_TRUE(w.unload());
        break;
      case Close::kQueuedClick:
        // A posted click waits in the queue; the window closes only while the messages are
        // processed.
        ui::Desktop::current().post(
            {.action = ui::InputAction::kClick, .form = u"frmState", .control = u"Command1"});
        ui::Desktop::current().processPendingMessages();
        break;
    }
    EXPECT_TRUE(w.unloaded());
    EXPECT_TRUE(w.blnUnloading);
    EXPECT_EQ(counter_.count, 1);
    (void)w.unload();
    // A further unload must not raise the event again; blnUnloading guards against that in
    // onUnload. The fixture's window_ keeps w valid after the close.
    EXPECT_EQ(counter_.count, 1);
  }
}

TEST_F(FrmStateTest, WindowWithoutOwnerOnlyClosesItself) {
  FrmState& w = open();
  w.setEvents(nullptr);
  w.Command1.click();
  EXPECT_TRUE(w.unloaded());
  EXPECT_EQ(counter_.count, 0);
}

}  // namespace
}  // namespace pavex::progress
