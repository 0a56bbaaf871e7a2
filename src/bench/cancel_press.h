// The cancel button of the progress window pressed by a person at a chosen
// moment of a search: a given time after its search statement started.
#pragma once

#include <chrono>
#include <optional>

#include "pavex/ui/platform.h"

namespace pavex::bench {

using Clock = std::chrono::steady_clock;

// While it lives it is the platform of the thread's desktop (wrapping the
// one it found) and holds the library's trace hook. The first time the
// search run processes its messages DELAY or more after the first search
// statement (ExecSQL of a SELECT with a condition) started, it queues a
// click on the progress window's cancel button, and notes when.
class CancelPress final : private ui::PlatformWrapper {
 public:
  explicit CancelPress(Clock::duration delay);
  ~CancelPress() override;
  CancelPress(const CancelPress&) = delete;
  CancelPress& operator=(const CancelPress&) = delete;

  // When the click was queued; nothing when the search ended before.
  std::optional<Clock::time_point> pressed() const { return pressed_; }

 private:
  void processNativeEvents() override;

  const Clock::duration delay_;
  std::optional<Clock::time_point> started_;
  std::optional<Clock::time_point> pressed_;
};

}  // namespace pavex::bench
