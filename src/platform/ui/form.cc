// Forms: load, show (modeless and modal), hide and unload, and appearance.
#include "pavex/ui/form.h"

#include <algorithm>
#include <cassert>

#include "pavex/ui/desktop.h"

namespace pavex::ui {

Form::Form(std::u16string name) : name_(std::move(name)) {}

Form::~Form() = default;

// Like the other setters that report, it returns early on an equal value, so the platform hears of
// real changes only.
void Form::setTopmost(bool v) {
  if (topmost_ == v) return;
  topmost_ = v;
  changed();
}

// Runs once per form: a loaded form returns ok at once and an unloaded one is refused for good.
// The state is set before any handler runs, so a load() from inside onLoad() does not start a
// second round.
Status Form::load() {
  if (state_ == State::kUnloaded) {
    return Status::error(ErrorCode::kInvalidOperation, "an unloaded form cannot be loaded again");
  }
  if (state_ == State::kLoaded) return Status::ok();
  // Gives null where shared_from_this() would throw, so a form not owned by a shared_ptr gets an
  // error status even in builds where assert is compiled out.
  std::shared_ptr<Form> self = weak_from_this().lock();
  assert(self && "a form must be made by std::make_shared");
  if (!self) {
    return Status::error(ErrorCode::kInvalidOperation, "form not made by std::make_shared");
  }

  Desktop& desktop = Desktop::current();
  state_ = State::kLoaded;
  desktop.formLoaded(self);
  // Centres the outer size, borders included: on a screen 28800 wide, a client width of 4365 plus
  // 90 gives a left of 12172.5. The fields are set directly, so one changed() reports both.
  if (startUp_ == StartUpPosition::kCenterScreen) {
    const ScreenSize screen = desktop.screen();
    left_ = (screen.width - width()) / 2;
    top_ = (screen.height - height()) / 2;
  }
  changed();
  onLoad();

  // The window's first layout: every picture box lays out what it holds.
  const std::vector<std::shared_ptr<Control>> snapshot = controls_;
  // Walks a copy, because a resize handler may add or remove controls, which would invalidate
  // iterators into controls_. It stops once a handler has unloaded the form.
  for (const auto& c : snapshot) {
    if (!loaded()) break;
    if (c->kind() == ControlKind::kPictureBox && c->loaded()) c->sizeChanged();
  }
  return Status::ok();
}

Status Form::show(ShowMode mode) {
  if (mode == ShowMode::kModal && isModal()) {
    return Status::error(ErrorCode::kInvalidOperation, "form already shown modally");
  }
  if (Status s = load(); !s.isOk()) return s;
  if (!loaded()) {
    return Status::error(ErrorCode::kInvalidOperation, "the form unloaded itself while loading");
  }
  // The form may be unloaded and released by the handlers that run below.
  const std::shared_ptr<Form> self = shared_from_this();
  Desktop& desktop = Desktop::current();

  // Read before visible_ is set, so a form that is already visible is brought forward again
  // without another onActivate().
  const bool wasHidden = !visible_;
  visible_ = true;
  desktop.formShown(*this);
  changed();
  if (wasHidden) onActivate();
  if (mode == ShowMode::kModeless) return Status::ok();

  ++modalDepth_;
  desktop.pushModal(*this);
  // Handlers run by dispatchOne() or idle() end the loop by hiding or unloading the form. Messages
  // still queued then stay for the next loop.
  while (loaded() && visible_) {
    if (!desktop.dispatchOne()) desktop.platform().idle(*this);
  }
  desktop.popModal(*this);
  --modalDepth_;
  return Status::ok();
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  changed();
}

bool Form::unload() {
  // True if the form was unloaded earlier, false if it was not loaded yet; neither case runs
  // onUnload().
  if (state_ != State::kLoaded) return unloaded();
  if (unloading_) return false;
  // The desktop drops its reference below; the caller may hold none.
  const std::shared_ptr<Form> self = shared_from_this();
  unloading_ = true;
  int cancel = 0;
  // A nonzero cancel leaves the form loaded and as visible as before. A nested unload() from this
  // handler returns false through unloading_.
  onUnload(cancel);
  unloading_ = false;
  if (cancel != 0) return false;

  visible_ = false;
  state_ = State::kUnloaded;
  changed();  // reported while the window still has its handle
  Desktop::current().formUnloaded(*this);
  return true;
}

void Form::setCaption(std::u16string v) {
  if (caption_ == v) return;
  caption_ = std::move(v);
  changed();
}

void Form::setFont(Font v) {
  if (font_ == v) return;
  font_ = std::move(v);
  changed();
}

void Form::setBorderStyle(BorderStyle b) {
  if (border_ == b) return;
  border_ = b;
  changed();
}

void Form::setMinMaxButtons(bool min, bool max) {
  if (minButton_ == min && maxButton_ == max) return;
  minButton_ = min;
  maxButton_ = max;
  changed();
}

void Form::setLeft(double v) {
  if (left_ == v) return;
  left_ = v;
  changed();
}

void Form::setTop(double v) {
  if (top_ == v) return;
  top_ = v;
  changed();
}

void Form::setClientSize(double width, double height) {
  if (clientWidth_ == width && clientHeight_ == height) return;
  clientWidth_ = width;
  clientHeight_ = height;
  changed();
}

double Form::width() const { return clientWidth_ + borderWidth(border_); }
double Form::height() const { return clientHeight_ + borderHeight(border_); }

double Form::borderWidth(BorderStyle b) { return b == BorderStyle::kNone ? 0 : 90; }

double Form::borderHeight(BorderStyle b) {
  switch (b) {
    case BorderStyle::kNone:
      return 0;
    case BorderStyle::kFixedToolWindow:
      return 405;  // a small caption of 315 and the frame of 45 above and below
    case BorderStyle::kFixedSingle:
    case BorderStyle::kSizable:
    case BorderStyle::kFixedDialog:
      return 450;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new style is not handled.
  return 450;
}

// Elements of an array share a name, so the index has to match too. The form keeps ownership of
// the control returned.
Control* Form::findControl(std::u16string_view name, int index) const {
  for (const auto& c : controls_) {
    if (c->name() == name && c->index() == index) return c.get();
  }
  return nullptr;
}

ControlArrayBase* Form::findArray(std::u16string_view name) const {
  for (const auto& a : arrays_) {
    if (a->name() == name) return a.get();
  }
  return nullptr;
}

void Form::adopt(std::shared_ptr<Control> c) {
  assert(&c->form() == this);
  // The container takes its copy first, because the next line moves c away and leaves it null.
  if (c->container_ != nullptr) c->container_->children_.push_back(c);
  controls_.push_back(std::move(c));
  contentChanged();
}

void Form::forget(Control& c) {
  const auto same = [&c](const std::shared_ptr<Control>& p) { return p.get() == &c; };
  // The container is read before controls_ is touched: erasing there may release the last
  // reference and destroy c.
  if (c.container_ != nullptr) std::erase_if(c.container_->children_, same);
  std::erase_if(controls_, same);
  contentChanged();
}

void Form::changed() { Desktop::current().platform().formChanged(*this); }

}  // namespace pavex::ui
