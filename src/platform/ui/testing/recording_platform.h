// Tests' platform: a clock and screen of the test's choosing, and a record
// of what the model asked of the platform.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pavex/ui/desktop.h"
#include "pavex/ui/platform.h"

namespace pavex::ui::testing {

class RecordingPlatform : public PlatformWrapper {
 public:
  RecordingPlatform() : PlatformWrapper(headless()) {}

  float timeOfDay() override { return static_cast<float>(clock); }
  void wait(double seconds) override { clock += seconds; }
  ScreenSize screenSize() override { return screen; }
  void idle(Form& form) override {
    ++idleCount;
    if (onIdle) {
      onIdle(form);
    } else {
      PlatformWrapper::idle(form);
    }
  }
  void dropped(const InputMessage& message) override { droppedIds.push_back(message.id); }
  void processNativeEvents() override {
    ++nativeEventRounds;
    if (onNativeEvents) onNativeEvents();
  }
  void takeInput(const InputMessage& message) override {
    takenIds.push_back(message.id);
    if (onTakeInput) {
      onTakeInput(message);
    } else {
      PlatformWrapper::takeInput(message);
    }
  }
  void formChanged(Form& form) override { changedForms.push_back(&form); }
  void controlChanged(Control& control) override { changedControls.push_back(&control); }

  double clock = 3600;
  ScreenSize screen{28800, 16200};
  // Replaces the headless idle (which presses the form's close box).
  std::function<void(Form&)> onIdle;
  std::function<void()> onNativeEvents;
  // Replaces the default taking of a queued message (which delivers it).
  std::function<void(const InputMessage&)> onTakeInput;

  int idleCount = 0;
  int nativeEventRounds = 0;
  std::vector<std::uint64_t> droppedIds;
  std::vector<std::uint64_t> takenIds;
  std::vector<const Form*> changedForms;
  std::vector<const Control*> changedControls;

 private:
  static HeadlessPlatform& headless() {
    static HeadlessPlatform platform;
    return platform;
  }
};

// Installs a recording platform on this thread's desktop for the life of a
// test, and leaves the desktop as it found it: every form the test left open
// is unloaded, then the queued input is dropped (no window takes it). Forms
// left open must not have Unload handlers that reach the test's locals.
class PlatformScope {
 public:
  PlatformScope() { Desktop::current().setPlatform(&platform); }
  ~PlatformScope() {
    Desktop& desktop = Desktop::current();
    for (const auto& form : desktop.openForms()) (void)form->unload();
    desktop.processPendingMessages();
    desktop.setPlatform(nullptr);
  }
  PlatformScope(const PlatformScope&) = delete;
  PlatformScope& operator=(const PlatformScope&) = delete;

  RecordingPlatform platform;
};

}  // namespace pavex::ui::testing
