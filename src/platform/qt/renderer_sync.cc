// The renderer's drawing: making the widget of each kind of control, and
// bringing windows and widgets up to date with the model.
#include <QIcon>

#include "control_widgets.h"
#include "font_mapping.h"
#include "list_view_widget.h"
#include "pictures.h"
#include "renderer.h"
#include "tab_rows_room.h"
#include "tab_strip_widget.h"
#include "window_title.h"

namespace pavex::ui::qt {
namespace {

// The frame twips of a picture box's border on each side.
constexpr double kPictureBorder = 15;

// CustomizeWindowHint turns off Qt's default title bar parts, so a titled window gets just those
// named here. Minimize and maximize buttons are skipped for a form without a border, which has no
// title bar to hold them. A changed result makes syncForm set the flags again, which hides the
// window for a moment.
Qt::WindowFlags WindowFlagsOf(const Form& form) {
  const Qt::WindowFlags titled =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  Qt::WindowFlags flags;
  switch (form.borderStyle()) {
    case BorderStyle::kNone:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case BorderStyle::kFixedToolWindow:
      flags = Qt::Tool | titled;
      break;
    case BorderStyle::kFixedDialog:
      flags = Qt::Dialog | titled;
      break;
    case BorderStyle::kFixedSingle:
    case BorderStyle::kSizable:
      flags = Qt::Window | titled | Qt::WindowSystemMenuHint;
      break;
  }
  if (form.borderStyle() != BorderStyle::kNone) {
    if (form.minButton()) flags |= Qt::WindowMinimizeButtonHint;
    if (form.maxButton()) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (form.topmost()) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// The image's place among the images of its form.
int ImageKind(const Control& image) {
  // Counts the images listed before this one, so the first gets 0 and the third gets 2. Controls
  // of other kinds do not count, but an image added earlier in the form shifts those after it.
  int kind = 0;
  for (const auto& c : image.form().controls()) {
    if (c.get() == &image) break;
    if (c->kind() == ControlKind::kImage) ++kind;
  }
  return kind;
}

// Looks at the direct container only, since a widget's place is relative to its parent.
bool InBorderedPicture(const Control& control) {
  const Control* container = control.container();
  return container != nullptr && container->kind() == ControlKind::kPictureBox &&
         static_cast<const PictureBox*>(container)->borderStyle() != BorderStyle::kNone;
}

// Where CONTROL stands in a frame: no higher than the frame's caption lets
// it (a caption in a larger font than the design's would be covered), its
// bottom where the design has it.
QRect ClearOfCaption(QRect place, const QWidget* parent) {
  const auto* frame = dynamic_cast<const FrameWidget*>(parent);
  if (frame == nullptr) return place;
  const int top = frame->belowCaption();
  // With a caption that ends at 18, a label from 14 to 27 becomes one from 18 to 27: setTop keeps
  // the bottom and shortens the rest. A control that ends at or above 18 is left alone, as it
  // would have next to no height.
  if (place.top() < top && place.bottom() > top) place.setTop(top);
  return place;
}

}  // namespace

// Makes the container's widget first, by recursion, because a widget needs its parent at
// construction. Returns the binding that exists already, so repeated calls make no second widget,
// and null when the container's widget is gone. The caller must mark the result dirty to have it
// placed and filled.
Renderer::ControlBinding* Renderer::makeWidget(const Control& control, FormBinding& form) {
  if (ControlBinding* existing = findControl(control)) return existing;
  QWidget* parent = form.window.data();
  if (const Control* container = control.container()) {
    ControlBinding* holder = makeWidget(*container, form);
    if (holder == nullptr || !holder->widget) return nullptr;
    parent = holder->widget.data();
  }
  const Form& f = control.form();
  const InputAddress address{f.name(), f.hwnd(), control.name(), control.index()};
  ControlView* view = nullptr;
  switch (control.kind()) {
    case ControlKind::kFrame:
      view = new FrameWidget(parent);
      break;
    case ControlKind::kPictureBox:
      view = new PictureWidget(parent);
      break;
    case ControlKind::kImage:
      view = new ImageWidget(parent, ImageKind(control));
      break;
    case ControlKind::kLabel:
      view = new LabelWidget(parent);
      break;
    case ControlKind::kCommandButton:
      view = new ButtonWidget(parent, sink_, address);
      break;
    case ControlKind::kListView:
      view = new ListViewWidget(parent, sink_, address, scale_);
      break;
    case ControlKind::kTabStrip:
      view = new TabStripWidget(parent, sink_, address, scale_);
      break;
  }
  auto binding = std::make_unique<ControlBinding>();
  binding->control = &control;
  binding->form = &form;
  binding->widget = view->widget();
  binding->view = view;
  ControlBinding* made = binding.get();
  controls_[&control] = std::move(binding);
  // The lookup at the top has just remembered that this control has no binding. Without the reset,
  // the next findControl would repeat that answer and a second widget would be made.
  lastControl_ = nullptr;
  lastBinding_ = nullptr;
  return made;
}

void Renderer::syncControl(ControlBinding& binding) {
  QWidget* widget = binding.widget.data();
  if (widget == nullptr) return;
  const Control& control = *binding.control;
  Rect drawn = control.rect();
  const RowsRoom room = RowsRoomOf(control);
  // Room for extra tab rows is added in twips before scaling, so the sum is rounded once. The
  // border offset and the caption's limit follow in pixels, the caption last because it has to see
  // the final place.
  drawn.top += room.shift;
  drawn.height += room.grow;
  QRect place = scale_.rect(drawn);
  if (InBorderedPicture(control))
    place.translate(scale_.x(kPictureBorder), scale_.y(kPictureBorder));
  place = ClearOfCaption(place, widget->parentWidget());
  if (widget->geometry() != place) widget->setGeometry(place);
  widget->setEnabled(control.enabled());
  widget->setFont(ToQFont(control.font()));
  const bool onScreen = control.shownOnForm() && binding.form->form->visible();
  if (onScreen) {
    showContents(binding);
  } else {
    // Contents of a control out of sight are not drawn, only noted as stale, so frequent changes
    // to a hidden list cost little.
    binding.contentsStale = true;
  }
  widget->setVisible(control.visible());
  // Descendants may have changed while this control was out of sight and need not be in this
  // batch, so they are caught up here. This compares with the previous state and must come before
  // onScreen is overwritten.
  if (onScreen && !binding.onScreen) showStaleContents(control);
  binding.onScreen = onScreen;
}

void Renderer::showContents(ControlBinding& binding) {
  binding.view->showContents(*binding.control);
  binding.contentsStale = false;
  // What a frame holds keeps clear of its caption as shown now.
  if (binding.control->kind() == ControlKind::kFrame) {
    // A child still waiting in the running batch is already dirty and is not queued twice. One
    // that was synced before the frame goes into the next update and is placed again there.
    for (const auto& child : binding.control->children()) {
      if (ControlBinding* held = findControl(*child)) markDirty(*held);
    }
  }
}

void Renderer::showStaleContents(const Control& control) {
  for (const auto& child : control.children()) {
    ControlBinding* binding = findControl(*child);
    if (binding != nullptr && binding->contentsStale && child->shownOnForm())
      showContents(*binding);
    showStaleContents(*child);
  }
}

// The form's list holds nested controls as well, so one flat pass will do where the other overload
// recurses.
void Renderer::showStaleContents(const Form& form) {
  for (const auto& control : form.controls()) {
    ControlBinding* binding = findControl(*control);
    if (binding != nullptr && binding->contentsStale && control->shownOnForm()) {
      showContents(*binding);
    }
  }
}

void Renderer::syncForm(FormBinding& binding) {
  FormWindow* window = binding.window.data();
  if (window == nullptr) return;
  const Form& form = *binding.form;
  const QString title = QString::fromStdU16String(form.caption());
  if (window->windowTitle() != title) SetWindowTitle(*window, title);
  const Qt::WindowFlags flags = WindowFlagsOf(form);
  if (!binding.placed || flags != binding.flags) {
    window->setWindowFlags(flags);  // hides the window; it is shown again below
    binding.flags = flags;
  }
  // Only whether the model has an icon decides what is shown; the stored value just tells when to
  // look again.
  if (form.icon() != binding.icon) {
    window->setWindowIcon(form.icon().empty() ? QIcon() : FormIcon());
    binding.icon = form.icon();
  }
  window->setFont(ToQFont(form.font()));
  const QSize client(scale_.x(form.clientWidth()),
                     scale_.y(form.clientHeight() + FormRowsRoom(form)));
  if (form.borderStyle() == BorderStyle::kSizable) {
    // Lifts the limits a fixed size may have left. The window is resized only when the model's
    // size differs from the one last applied, so a size a person dragged it to survives other
    // changes.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (client != binding.client) window->resize(client);
  } else {
    window->setFixedSize(client);
  }
  binding.client = client;
  // Placed where the model says when that changes; a person may move it.
  if (!binding.placed || form.left() != binding.left || form.top() != binding.top) {
    window->move(scale_.x(form.left()), scale_.y(form.top()));
    binding.left = form.left();
    binding.top = form.top();
  }
  binding.placed = true;

  if (!form.visible()) {
    if (window->isVisible()) window->hide();
    return;
  }
  const Qt::WindowModality modality = form.isModal() ? Qt::ApplicationModal : Qt::NonModal;
  // Qt applies a new modality only when a window is shown, so a visible one is hidden first and
  // shown again below.
  if (window->isVisible() && window->windowModality() != modality) window->hide();
  if (!window->isVisible()) {
    window->setWindowModality(modality);
    // A topmost window (the progress window) does not take the focus.
    window->setAttribute(Qt::WA_ShowWithoutActivating, form.topmost());
    // Filled before show(), so that the window does not appear with old contents.
    showStaleContents(form);
    window->show();
    SetWindowTitle(*window, title);
    // Forces the step below even if the model's order is unchanged, as when new flags hid the
    // window, so that it comes back in front.
    binding.shownOrder = 0;
  }
  if (binding.shownOrder != form.shownOrder()) {
    window->raise();
    if (!form.topmost()) window->activateWindow();
    binding.shownOrder = form.shownOrder();
  }
}

}  // namespace pavex::ui::qt
