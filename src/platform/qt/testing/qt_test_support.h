// What the tests of the Qt windows share: the application, and a platform
// over the real windows with a fixed clock, that records dropped input and
// lets the test answer a modal loop.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pavex/ui/platform.h"
#include "pavex/ui_qt/qt_application.h"

namespace pavex::ui::qt::testing {

// The process's application and real windows, started on first use; the
// test run ends when no display can be reached.
QtApplication& Application();

// Installed on this thread's desktop for its life, over the real windows.
// At its end every form left open is unloaded and queued input is dropped.
class TestWindows final : public PlatformWrapper {
 public:
  TestWindows();
  ~TestWindows() override;
  TestWindows(const TestWindows&) = delete;
  TestWindows& operator=(const TestWindows&) = delete;

  QtPlatform& qt() { return Application().platform(); }

  float timeOfDay() override { return static_cast<float>(clock); }
  void wait(double seconds) override { clock += seconds; }
  // Runs onIdle, or else presses the close box (and hides a form that
  // refuses to close), as nobody is at the screen.
  void idle(Form& form) override;
  void dropped(const InputMessage& message) override { droppedIds.push_back(message.id); }

  double clock = 3600;
  std::function<void(Form&)> onIdle;
  std::vector<std::uint64_t> droppedIds;
};

}  // namespace pavex::ui::qt::testing
