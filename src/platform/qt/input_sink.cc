/*
 * Routes widget input either to the thread's queue or, while perform runs, straight to the desktop
 * in place of the message being performed.
 */
#include "input_sink.h"

#include "pavex/ui/desktop.h"

namespace pavex::ui::qt {

InputMessage InputAddress::message(InputAction action) const {
  InputMessage m;
  m.action = action;
  m.form = form;
  m.hwnd = hwnd;
  m.control = control;
  m.controlIndex = controlIndex;
  m.source = InputSource::kWindowSystem;
  return m;
}

void InputSink::send(InputMessage message) {
  Desktop& desktop = Desktop::current();
  if (performing_ == nullptr || answered_) {
    message.source = InputSource::kWindowSystem;
    desktop.post(std::move(message));
    return;
  }
  // Set before delivering, so that input sent during the delivery is posted instead of being
  // delivered under the same id.
  answered_ = true;
  message.id = performing_->id;
  ++deliveries_;
  (void)desktop.deliver(message);
  --deliveries_;
}

bool InputSink::perform(const InputMessage& posted, const std::function<void()>& act) {
  // The outer message and its answered state are put back afterwards, which lets performs nest.
  const InputMessage* outer = performing_;
  const bool outerAnswered = answered_;
  performing_ = &posted;
  answered_ = false;
  act();
  const bool answered = answered_;
  performing_ = outer;
  answered_ = outerAnswered;
  return answered;
}

}  // namespace pavex::ui::qt
