// Queued input performed as a person's real input on the real widgets.
#pragma once

#include <functional>

#include "input_sink.h"
#include "renderer.h"

namespace pavex::ui::qt {

class InputInjector {
 public:
  InputInjector(Renderer& renderer, InputSink& sink) : renderer_(renderer), sink_(sink) {}

  // Finds the widget on the screen that shows what MESSAGE is for (the
  // model's rules decide which form and control that is), and sends it the
  // events a person's action makes: a press and release at a tab, an item
  // (with Ctrl held for kControl) or a button; a double click on a list; F2
  // on a list after moving its focus to the item; a close request to a
  // window. The input the events cause is delivered with MESSAGE's id;
  // when there is no such widget on the screen, or the events cause no
  // input, the message is dropped.
  void perform(const InputMessage& message);

 private:
  // The events of MESSAGE for the widget of its target, or an empty
  // function when no widget on the screen can take them.
  std::function<void()> eventsFor(const InputMessage& message);

  Renderer& renderer_;
  InputSink& sink_;
};

}  // namespace pavex::ui::qt
