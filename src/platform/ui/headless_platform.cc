// The platform without a display: the real clock, measured text, and modal
// loops that end by themselves.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <atomic>
#include <chrono>
#include <cstdint>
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
  // the timer before every value. The second and its time of day are kept
  // in one word, clock second above the 17 bits of the second of the day,
  // which every thread may read and write.
  static std::atomic<std::uint64_t> lastSecond{~std::uint64_t{0}};
  constexpr int kDayBits = 17;  // 86,400 seconds and a leap second fit
  const std::uint64_t known = lastSecond.load(std::memory_order_relaxed);
  std::uint64_t secondOfDay = known & ((std::uint64_t{1} << kDayBits) - 1);
  if (known >> kDayBits != static_cast<std::uint64_t>(now.tv_sec)) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    secondOfDay =
        static_cast<std::uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    lastSecond.store(static_cast<std::uint64_t>(now.tv_sec) << kDayBits | secondOfDay,
                     std::memory_order_relaxed);
  }
  return static_cast<float>(static_cast<double>(secondOfDay) +
                            static_cast<double>(now.tv_nsec) / 1e9);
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
