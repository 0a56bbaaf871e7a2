// Where the widgets send what a person does to them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pavex/ui/input.h"

namespace pavex::ui::qt {

// The model's address of one widget: its form (by name and handle) and its
// control (by name and element index; empty for the form's own window).
struct InputAddress {
  std::u16string form;
  std::int32_t hwnd = 0;
  std::u16string control;
  int controlIndex = -1;

  InputMessage message(InputAction action) const;
};

class InputSink {
 public:
  // A person's input: posted to the thread's queue as the window system's,
  // except while a queued message is being performed (perform), when the
  // first input its events cause is delivered at once in its place, with
  // its id.
  void send(InputMessage message);

  // Runs ACT, which sends a person's real events to a widget, as the
  // performing of POSTED. Returns whether those events caused input (which
  // was then delivered). May nest.
  [[nodiscard]] bool perform(const InputMessage& posted, const std::function<void()>& act);

  // Whether input is being delivered from inside a widget's event handler
  // now: the widgets up the stack must not be deleted meanwhile.
  bool delivering() const { return deliveries_ > 0; }

 private:
  const InputMessage* performing_ = nullptr;
  bool answered_ = false;
  int deliveries_ = 0;
};

}  // namespace pavex::ui::qt
