/*
 * Checks the display-less platform three ways: text widths against totals worked out by hand, the
 * timer against a separate reading of the local clock, and the idle step against forms that accept
 * or refuse closing. The form tests call idle directly after a modeless show, which returns
 * without running a message loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "pavex/ui/platform.h"
#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

TEST(HeadlessPlatform, MeasuresEastAsianWideCharactersFullWidth) {
  HeadlessPlatform platform;
  const Font nine{u"宋体", 9, Charset::kGb2312};
  const Font tenHalf{u"宋体", 10.5, Charset::kGb2312};
  // At 9 points a narrow character is 9 x 10 = 90 twips and a wide one 180, so two ideographs and
  // "A1" give 540.
  struct Row {
    const char* name;
    Font font;
    std::u16string text;
    double twips;
  } rows[] = {
      {"empty", nine, u"", 0},
      {"ascii", nine, u"abc", 270},
      {"chinese", nine, u"合同", 360},
      {"mixed", nine, u"合同A1", 540},
      {"full-width comma", nine, u"，", 180},
      {"ideographic space", nine, u"\u3000", 180},
      {"ambiguous ellipsis is half", nine, u"…", 90},
      {"astral ideograph is one character", nine, u"\U00020000", 180},
      {"half-width katakana", nine, u"ｱ", 90},
      {"progress label", tenHalf, u"正在搜索，请等候......", 8 * 210 + 6 * 105},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform.textWidth(row.font, row.text), row.twips) << row.name;
  }
}

TEST(HeadlessPlatform, TimeOfDayIsWithinADay) {
  HeadlessPlatform platform;
  const float now = platform.timeOfDay();
  EXPECT_GE(now, 0.0f);
  // The bound leaves room for a leap second and for a float just under 86400 rounding up to it.
  EXPECT_LT(now, 86401.0f);
}

// Seconds since midnight as the local clock gives them now.
double LocalTimeOfDay() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

TEST(HeadlessPlatform, TimeOfDayFollowsTheLocalClockFromSecondToSecond) {
  HeadlessPlatform platform;
  for (int reading = 0; reading < 4; ++reading) {
    const double before = LocalTimeOfDay();
    const double timer = platform.timeOfDay();
    const double after = LocalTimeOfDay();
    // Between the whole seconds read around it (a reading across midnight
    // is skipped).
    if (after >= before) {
      // The slack covers a coarse clock tick of up to 10 ms and float rounding; the upper bound
      // adds a second because only the timer carries a fraction.
      EXPECT_GE(timer, before - 0.01);
      EXPECT_LT(timer, after + 1.01);
    }
    // Four readings span at least 1.05 s, so the cached second must be replaced at least once.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
  }
}

TEST(HeadlessPlatform, IdlePressesTheCloseBox) {
  testing::PlatformScope scope;
  HeadlessPlatform headless;
  auto form = std::make_shared<testing::TestForm>();
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  headless.idle(*form);
  EXPECT_TRUE(form->unloaded());
}

TEST(HeadlessPlatform, IdleHidesAFormThatRefusesToClose) {
  testing::PlatformScope scope;
  HeadlessPlatform headless;
  auto form = std::make_shared<testing::TestForm>();
  bool refuse = true;
  form->whenUnloading = [&refuse](int& cancel) { cancel = refuse ? 1 : 0; };
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  headless.idle(*form);
  EXPECT_TRUE(form->loaded());
  EXPECT_FALSE(form->visible());
  // The desktop holds a loaded form and the handler refers to this local flag, so the form must
  // unload before the test returns.
  refuse = false;
  EXPECT_TRUE(form->unload());
}

}  // namespace
}  // namespace pavex::ui
