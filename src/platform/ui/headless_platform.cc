// The platform without a display: the real clock, measured text, and modal
// loops that end by themselves.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "pavex/ui/form.h"
#include "pavex/ui/platform.h"

namespace pavex::ui {
namespace {

bool isFullWidth(UChar32 c) {
  const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

// The clock of the timer: the kernel's coarse real-time clock where it ticks
// at least every hundredth of a second (every 1 to 4 ms on common kernels),
// the unit the timer's readings are used in, since it costs a fraction of
// the precise clock to read and a search reads the timer before every
// value; else the precise clock.
clockid_t TimerClock() {
  static const clockid_t clock = [] {
    timespec resolution{};
    const bool coarseWillDo = clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 &&
                              resolution.tv_sec == 0 && resolution.tv_nsec <= 10'000'000;
    return coarseWillDo ? CLOCK_REALTIME_COARSE : CLOCK_REALTIME;
  }();
  return clock;
}

}  // namespace

float HeadlessPlatform::timeOfDay() {
  timespec now{};
  clock_gettime(TimerClock(), &now);
  // The local time of day moves on by whole seconds with the clock (zone
  // offsets are whole seconds), so the clock's second is broken down into
  // hours, minutes and seconds once, not at every reading: a search reads
  // the timer before every value.
  thread_local time_t lastSecond = -1;
  thread_local double lastSecondOfDay = 0;
  if (now.tv_sec != lastSecond) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    lastSecondOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    lastSecond = now.tv_sec;
  }
  return static_cast<float>(lastSecondOfDay + static_cast<double>(now.tv_nsec) / 1e9);
}

void HeadlessPlatform::wait(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double HeadlessPlatform::textWidth(const Font& font, std::u16string_view text) {
  const double half = font.sizePoints * 10;  // twips
  double width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    width += isFullWidth(c) ? 2 * half : half;
  }
  return width;
}

void HeadlessPlatform::idle(Form& form) {
  // Nobody at the screen: press the close box for him, and if the form
  // refuses to close and stays on the screen, hide it, so that the loop ends.
  (void)form.requestClose();
  if (form.visible()) form.hide();
}

}  // namespace pavex::ui
