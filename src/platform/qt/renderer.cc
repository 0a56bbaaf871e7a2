// The renderer's bookkeeping: which widget shows which form and control,
// what changed since the last update, and retiring what unloaded.
#include "renderer.h"

#include <QMetaObject>
#include <algorithm>

#include "pavex/ui/desktop.h"
#include "tab_rows_room.h"

namespace pavex::ui::qt {

Renderer::Renderer(InputSink& sink)
    : sink_(sink), scale_(PixelScale::ofPrimaryScreen()), updates_(std::make_unique<QObject>()) {
  for (const auto& form : Desktop::current().openForms()) formChanged(*form);
}

Renderer::~Renderer() {
  updates_.reset();  // drops a scheduled update
  controls_.clear();
  for (const auto& form : forms_) delete form->window.data();
  for (const QPointer<QWidget>& widget : retired_) delete widget.data();
}

void Renderer::formChanged(Form& form) {
  FormBinding* binding = findForm(form);
  if (form.unloaded()) {
    if (binding != nullptr) retireForm(*binding);
    return;
  }
  if (!form.loaded()) return;  // a form gets its window when it loads
  if (binding == nullptr) {
    makeWindow(form);
  } else {
    markDirty(*binding);
  }
}

void Renderer::controlChanged(const Control& control) {
  ControlBinding* binding = findControl(control);
  if (!control.loaded()) {
    if (binding != nullptr) retireControl(control);
    return;
  }
  if (binding == nullptr) {
    FormBinding* form = findForm(control.form());
    if (form == nullptr) return;  // the form is not loaded yet
    binding = makeWidget(control, *form);
  }
  if (binding != nullptr) markDirty(*binding);
}

FormWindow* Renderer::windowOf(const Form& form) const {
  const FormBinding* binding = findForm(form);
  return binding != nullptr ? binding->window.data() : nullptr;
}

ControlView* Renderer::viewOf(const Control& control) const {
  const ControlBinding* binding = findControl(control);
  return binding != nullptr && binding->widget ? binding->view : nullptr;
}

Renderer::FormBinding* Renderer::findForm(const Form& form) const {
  for (const auto& binding : forms_) {
    if (binding->form == &form) return binding.get();
  }
  return nullptr;
}

Renderer::ControlBinding* Renderer::findControl(const Control& control) const {
  if (&control == lastControl_) return lastBinding_;
  const auto it = controls_.find(&control);
  ControlBinding* binding = it != controls_.end() ? it->second.get() : nullptr;
  lastControl_ = &control;
  lastBinding_ = binding;
  return binding;
}

void Renderer::makeWindow(Form& form) {
  auto binding = std::make_unique<FormBinding>();
  binding->form = &form;
  binding->window = new FormWindow(sink_, InputAddress{form.name(), form.hwnd(), u"", -1});
  FormBinding& made = *binding;
  forms_.push_back(std::move(binding));
  markDirty(made);
  // Containers come before what they hold.
  for (const auto& control : form.controls()) {
    if (ControlBinding* widget = makeWidget(*control, made)) markDirty(*widget);
  }
}

void Renderer::retireForm(FormBinding& form) {
  std::erase_if(dirtyControls_, [&form](const ControlBinding* c) { return c->form == &form; });
  std::erase_if(controls_, [&form](const auto& entry) { return entry.second->form == &form; });
  std::erase(dirtyForms_, &form);
  lastControl_ = nullptr;
  lastBinding_ = nullptr;
  retire(form.window.data());
  std::erase_if(forms_, [&form](const auto& binding) { return binding.get() == &form; });
}

void Renderer::retireControl(const Control& control) {
  const auto it = controls_.find(&control);
  if (it == controls_.end()) return;
  std::erase(dirtyControls_, it->second.get());
  retire(it->second->widget.data());
  controls_.erase(it);
  lastControl_ = nullptr;
  lastBinding_ = nullptr;
}

// Hidden at once; deleted at the next update outside an event handler of
// its own (the close of a window may be what unloaded it).
void Renderer::retire(QWidget* widget) {
  if (widget == nullptr) return;
  widget->hide();
  retired_.emplace_back(widget);
  scheduleUpdate();
}

void Renderer::deleteRetired() {
  if (sink_.delivering()) return;
  std::vector<QPointer<QWidget>> retired = std::move(retired_);
  retired_.clear();
  for (const QPointer<QWidget>& widget : retired) delete widget.data();
}

void Renderer::markDirty(FormBinding& form) {
  if (!form.dirty) {
    form.dirty = true;
    dirtyForms_.push_back(&form);
  }
  scheduleUpdate();
}

void Renderer::markDirty(ControlBinding& control) {
  if (!control.dirty) {
    control.dirty = true;
    dirtyControls_.push_back(&control);
  }
  scheduleUpdate();
}

void Renderer::scheduleUpdate() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      updates_.get(), [this] { update(); }, Qt::QueuedConnection);
}

// The rows of a tab strip move and size the window and its other controls:
// when a changed strip changes the room its rows take, they all follow.
void Renderer::markRowsRoomChanges() {
  std::vector<FormBinding*> changed;
  for (const ControlBinding* control : dirtyControls_) {
    if (control->control->kind() != ControlKind::kTabStrip) continue;
    FormBinding& form = *control->form;
    const double rowsRoom = FormRowsRoom(*form.form);
    if (rowsRoom == form.rowsRoom) continue;
    form.rowsRoom = rowsRoom;
    changed.push_back(&form);
  }
  for (FormBinding* form : changed) {
    markDirty(*form);
    for (const auto& [_, other] : controls_) {
      if (other->form == form) markDirty(*other);
    }
  }
}

void Renderer::update() {
  scheduled_ = false;
  deleteRetired();
  markRowsRoomChanges();
  std::vector<ControlBinding*> controls = std::move(dirtyControls_);
  dirtyControls_.clear();
  for (ControlBinding* control : controls) {
    control->dirty = false;
    syncControl(*control);
  }
  // Windows last, so that each appears whole, and in the order the model
  // showed them, so that the one shown last is in front.
  std::vector<FormBinding*> forms = std::move(dirtyForms_);
  dirtyForms_.clear();
  std::stable_sort(forms.begin(), forms.end(), [](const FormBinding* a, const FormBinding* b) {
    return a->form->shownOrder() < b->form->shownOrder();
  });
  for (FormBinding* form : forms) {
    form->dirty = false;
    syncForm(*form);
  }
}

}  // namespace pavex::ui::qt
