// The common properties of controls and the simple kinds.
#include "pavex/ui/control.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "control_impl.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui/form.h"

namespace pavex::ui {
namespace {

// Its only caller is an assert, which is gone when NDEBUG is defined; without the attribute such a
// build would warn of an unused function.
[[maybe_unused]] bool isContainer(const Control& c) {
  return c.kind() == ControlKind::kFrame || c.kind() == ControlKind::kPictureBox;
}

// The twips a picture box's border takes on each side.
double borderInset(BorderStyle b) { return b == BorderStyle::kNone ? 0 : 15; }

}  // namespace

Control::Control(ControlKind kind, Form& form, Control* container, std::u16string name, int index)
    : kind_(kind), form_(&form), container_(container), name_(std::move(name)), index_(index) {
  // A null container means the control sits directly on the form. Otherwise the container must
  // belong to the same form, or the walk up the containers would cross into another one.
  assert(!container || (isContainer(*container) && &container->form() == &form));
}

Control::~Control() = default;

// The four edge setters go through move, so that changing one edge gets the same equality test,
// report and hooks as changing the whole rectangle.
void Control::setLeft(double v) { move({v, rect_.top, rect_.width, rect_.height}); }
void Control::setTop(double v) { move({rect_.left, v, rect_.width, rect_.height}); }
void Control::setWidth(double v) { move({rect_.left, rect_.top, v, rect_.height}); }
void Control::setHeight(double v) { move({rect_.left, rect_.top, rect_.width, v}); }

void Control::move(const Rect& r) {
  // An equal rectangle ends here without a report. This also ends the recursion when a Resize
  // handler sets the size the control already has.
  if (r == rect_) return;
  const Rect old = rect_;
  rect_ = r;
  if (old.left != r.left || old.top != r.top) positionChanged();
  changed();
  // Last: a picture box raises Resize here, whose handler may do anything.
  if (old.width != r.width || old.height != r.height) sizeChanged();
}

void Control::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  changed();
}

// Walks from the control outwards, and one unloaded or hidden link is enough for false. The form's
// own visibility is not asked.
bool Control::shownOnForm() const {
  for (const Control* c = this; c != nullptr; c = c->container_) {
    if (!c->loaded_ || !c->visible_) return false;
  }
  return true;
}

void Control::setEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  changed();
}

void Control::setCaption(std::u16string v) {
  if (caption_ == v) return;
  caption_ = std::move(v);
  // Before the report, so that an autosized label already has its new size when the platform hears
  // of the caption. The fitting reports through move as well, so such a change may be reported
  // twice.
  textChanged();
  changed();
}

void Control::setFont(Font v) {
  if (font_ == v) return;
  font_ = std::move(v);
  textChanged();
  changed();
}

void Control::setTag(std::u16string v) {
  if (tag_ == v) return;
  tag_ = std::move(v);
  changed();
}

// Fields are written directly and not through the setters, so nothing is reported and no Resize is
// raised while an element is being built. Visibility and tag are left out on purpose: an element
// does not take them from its design.
void Control::copyDesignFrom(const Control& other) {
  rect_ = other.rect_;
  font_ = other.font_;
  caption_ = other.caption_;
  enabled_ = other.enabled_;
}

void Control::changed() {
  // An unloaded control stays silent, which is why ControlArrayBase::unload reports the last
  // change to the platform itself.
  if (loaded_) Desktop::current().platform().controlChanged(*this);
}

Frame::Frame(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kFrame, form, container, std::move(name), index) {}

// Lets ControlArrayBase::load, which knows only a Control, get an element of the right kind. The
// result has no design yet; copyDesignFrom must follow.
std::shared_ptr<Control> Frame::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

PictureBox::PictureBox(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kPictureBox, form, container, std::move(name), index) {}

void PictureBox::setBorderStyle(BorderStyle b) {
  if (border_ == b) return;
  border_ = b;
  changed();
}

// The border counts on both sides: a width of 5925 gives 5925 - 2 * 15 = 5895. A bordered box
// narrower than 30 gives 0, not a negative size.
double PictureBox::scaleWidth() const { return std::max(0.0, width() - 2 * borderInset(border_)); }

double PictureBox::scaleHeight() const {
  return std::max(0.0, height() - 2 * borderInset(border_));
}

std::shared_ptr<Control> PictureBox::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

void PictureBox::copyDesignFrom(const Control& other) {
  Control::copyDesignFrom(other);
  // The cast is unchecked, so other must be a picture box. Load keeps this by copying from the
  // same design it cloned.
  const auto& design = static_cast<const PictureBox&>(other);
  border_ = design.border_;
  onResize = design.onResize;
}

void PictureBox::sizeChanged() {
  // A control can be loaded while its form is not yet, so both are asked; sizes set before the
  // form loads raise nothing.
  if (loaded() && form().loaded()) internal::raise(onResize, *this);
}

Image::Image(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kImage, form, container, std::move(name), index) {}

void Image::refresh() {
  // No property changes here, so the report is made without a comparison.
  ++refreshes_;
  changed();
}

std::shared_ptr<Control> Image::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

Label::Label(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kLabel, form, container, std::move(name), index) {}

void Label::setAutoSize(bool v) {
  if (autoSize_ == v) return;
  autoSize_ = v;
  changed();
  // Turning autosize off leaves the label at the size it was last fitted to.
  fitToCaption();
}

void Label::fitToCaption() {
  if (!autoSize_) return;
  const double lineWidth = Desktop::current().platform().textWidth(font(), caption());
  // Up to a whole twip, but a size like 9.1 pt is 182 twips, not 183.
  const double lineHeight = std::ceil(font().sizePoints * 20 - 1e-6);
  // Left and top are kept, so the label grows to the right and downwards.
  move({left(), top(), lineWidth, lineHeight});
}

std::shared_ptr<Control> Label::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

void Label::copyDesignFrom(const Control& other) {
  Control::copyDesignFrom(other);
  // No fitting is needed, since the base has just copied the rectangle along with the caption and
  // font it belongs to.
  autoSize_ = static_cast<const Label&>(other).autoSize_;
}

void Label::textChanged() { fitToCaption(); }

CommandButton::CommandButton(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kCommandButton, form, container, std::move(name), index) {}

void CommandButton::click() { internal::raise(onClick, *this); }

std::shared_ptr<Control> CommandButton::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

void CommandButton::copyDesignFrom(const Control& other) {
  Control::copyDesignFrom(other);
  onClick = static_cast<const CommandButton&>(other).onClick;
}

}  // namespace pavex::ui
