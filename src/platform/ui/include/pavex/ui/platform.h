// The platform under the user-interface model: clock, screen, text
// measurement, message boxes, and what a window backend renders.
//
// The model calls only these functions to reach the world outside it, so a
// test or a host replaces one of them by deriving from PlatformWrapper and
// overriding that one call (a fixed clock, say); a window backend replaces
// the rendering and the waiting for input.
#pragma once

#include <string_view>

#include "pavex/ui/export.h"
#include "pavex/ui/font.h"
#include "pavex/ui/input.h"

namespace pavex::ui {

class Control;
class Form;

struct ScreenSize {
  double width = 28800, height = 16200;  // twips
};

class PAVEX_UI_API Platform {
 public:
  virtual ~Platform();
  // The time of day in seconds since midnight, with a fractional part.
  virtual float timeOfDay() = 0;
  // A kWait input is taken: `seconds` pass.
  virtual void wait(double seconds) = 0;
  virtual ScreenSize screenSize() = 0;
  // Width of `text` in `font`, in twips.
  virtual double textWidth(const Font& font, std::u16string_view text) = 0;
  // Shows a message box with an OK button and returns when it is dismissed.
  virtual void messageBox(Form* owner, std::u16string_view caption, std::u16string_view text) = 0;
  // A modal loop of `form` found its queue empty: wait for input, or do
  // something that posts input or hides the form; the loop asks again.
  virtual void idle(Form& form) = 0;
  // An input message that no open, visible window could take.
  virtual void dropped(const InputMessage& message) = 0;
  // Lets the native window system deliver its pending events (a backend
  // turns them into posted input messages) before the queue is processed.
  virtual void processNativeEvents() = 0;
  // Rendering: something a person can see changed.
  virtual void formChanged(Form& form) = 0;
  virtual void controlChanged(Control& control) = 0;
  // A queued input message is taken from the queue (Desktop::dispatchOne).
  // The default delivers it at once (Desktop::deliver). A window backend may
  // instead perform it as a person's input on its real windows (mouse and
  // key events), which its windows turn back into input delivered at once;
  // either way the message is delivered or dropped exactly once, before
  // this returns.
  virtual void takeInput(const InputMessage& message);
};

// Forwards every call to another platform.
class PAVEX_UI_API PlatformWrapper : public Platform {
 public:
  explicit PlatformWrapper(Platform& target) : target_(&target) {}
  // Not copyable: a wrapper made from another wrapper would otherwise copy
  // its target instead of wrapping it.
  PlatformWrapper(const PlatformWrapper&) = delete;
  PlatformWrapper& operator=(const PlatformWrapper&) = delete;
  Platform& target() const { return *target_; }

  float timeOfDay() override { return target_->timeOfDay(); }
  void wait(double seconds) override { target_->wait(seconds); }
  ScreenSize screenSize() override { return target_->screenSize(); }
  double textWidth(const Font& font, std::u16string_view text) override {
    return target_->textWidth(font, text);
  }
  void messageBox(Form* owner, std::u16string_view caption, std::u16string_view text) override {
    target_->messageBox(owner, caption, text);
  }
  void idle(Form& form) override { target_->idle(form); }
  void dropped(const InputMessage& message) override { target_->dropped(message); }
  void processNativeEvents() override { target_->processNativeEvents(); }
  void formChanged(Form& form) override { target_->formChanged(form); }
  void controlChanged(Control& control) override { target_->controlChanged(control); }
  void takeInput(const InputMessage& message) override { target_->takeInput(message); }

 private:
  Platform* target_;
};

// No display: the real time of day, a screen of 28800 x 16200 twips, text
// measured as full width (the point size in twips x 20) for East Asian wide
// characters and half that for the others, message boxes dismissed at once,
// and a modal loop that finds nobody at the screen presses its close box
// (and hides the form if that left it visible, so that the loop always ends).
// Code points are measured one by one; the East Asian widths Wide and
// Fullwidth are full width, every other one (Ambiguous too) half width.
class PAVEX_UI_API HeadlessPlatform : public Platform {
 public:
  // The local wall clock: seconds since local midnight.
  float timeOfDay() override;
  void wait(double seconds) override;  // sleeps
  ScreenSize screenSize() override { return {}; }
  double textWidth(const Font& font, std::u16string_view text) override;
  void messageBox(Form*, std::u16string_view, std::u16string_view) override {}
  void idle(Form& form) override;
  void dropped(const InputMessage&) override {}
  void processNativeEvents() override {}
  void formChanged(Form&) override {}
  void controlChanged(Control&) override {}
};

}  // namespace pavex::ui
