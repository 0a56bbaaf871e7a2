// Delivery of a queued input message to the window and control it is for.
#include <memory>

#include "pavex/ui/desktop.h"
#include "pavex/ui/list_view.h"
#include "pavex/ui/tab_strip.h"

namespace pavex::ui {
namespace {

// Shown on the form and enabled, its containers too: a person can reach it.
bool takesInput(const Control& c) {
  if (!c.shownOnForm()) return false;
  for (const Control* p = &c; p != nullptr; p = p->container()) {
    if (!p->enabled()) return false;
  }
  return true;
}

// The control addressed by name and index. Index -1 names a single control,
// or else the element of the array of that name shown now (the lowest index
// when several are).
std::shared_ptr<Control> inputControl(const Form& form, const InputMessage& m) {
  std::shared_ptr<Control> shownElement;
  for (const auto& c : form.controls()) {
    if (c->name() != m.control) continue;
    if (c->index() == m.controlIndex) return takesInput(*c) ? c : nullptr;
    const bool candidate = m.controlIndex == -1 && c->index() >= 0 && c->shownOnForm();
    if (candidate && (!shownElement || c->index() < shownElement->index())) shownElement = c;
  }
  return shownElement && takesInput(*shownElement) ? shownElement : nullptr;
}

// Performs the action on the control; false when the control can't take it.
bool perform(Control& c, const InputMessage& m) {
  switch (m.action) {
    case InputAction::kClick:
      if (c.kind() == ControlKind::kTabStrip) return static_cast<TabStrip&>(c).clickTab(m.position);
      if (c.kind() != ControlKind::kCommandButton) return false;
      static_cast<CommandButton&>(c).click();
      return true;
    case InputAction::kItemClick:
      if (c.kind() != ControlKind::kListView) return false;
      return static_cast<ListView&>(c).clickItem(
          m.position, m.modifier == KeyModifier::kControl ? ListView::ClickSelection::kToggle
                                                          : ListView::ClickSelection::kReplace);
    case InputAction::kDoubleClick:
      if (c.kind() != ControlKind::kListView) return false;
      static_cast<ListView&>(c).doubleClick();
      return true;
    case InputAction::kEditLabel: {
      if (c.kind() != ControlKind::kListView) return false;
      auto& list = static_cast<ListView&>(c);
      if (list.item(m.position) == nullptr) return false;
      (void)list.tryEditLabel(m.position);  // a refused edit is still taken
      return true;
    }
    case InputAction::kClose:
    case InputAction::kWait:
      return false;  // not for a control
  }
  return false;
}

}  // namespace

Form* Desktop::inputForm(const InputMessage& message) const {
  const auto addressed = [&message](const Form& f) {
    return f.name() == message.form && (message.hwnd == 0 || f.hwnd() == message.hwnd);
  };
  // A modal dialog disables the thread's other windows.
  if (Form* modal = modalForm()) return addressed(*modal) ? modal : nullptr;
  Form* front = nullptr;
  for (const auto& f : forms_) {
    if (!addressed(*f) || !f->loaded() || !f->visible()) continue;
    if (front == nullptr || f->shownAt_ > front->shownAt_) front = f.get();
  }
  return front;
}

Desktop::InputTarget Desktop::inputTarget(const InputMessage& message) const {
  InputTarget target;
  if (message.action == InputAction::kWait) return target;
  target.form = inputForm(message);
  if (target.form != nullptr && message.action != InputAction::kClose) {
    target.control = inputControl(*target.form, message);
  }
  return target;
}

bool Desktop::deliver(const InputMessage& message) {
  if (message.action == InputAction::kWait) {
    platform_->wait(message.seconds);
    return true;
  }
  bool taken = false;
  const InputTarget target = inputTarget(message);
  if (target.form != nullptr) {
    // Handlers may unload and release the form and the control.
    const std::shared_ptr<Form> keepForm = target.form->shared_from_this();
    if (message.action == InputAction::kClose) {
      (void)target.form->requestClose();
      taken = true;
    } else if (target.control) {
      taken = perform(*target.control, message);
    }
  }
  if (!taken) platform_->dropped(message);
  return taken;
}

}  // namespace pavex::ui
