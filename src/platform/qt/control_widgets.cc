/*
 * Carries the state of simple controls into Qt widgets, and sends button clicks the other way into
 * an InputSink.
 */
#include "control_widgets.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

#include "pictures.h"

namespace pavex::ui::qt {
namespace {

QString Caption(const Control& control) { return QString::fromStdU16String(control.caption()); }

}  // namespace

void FrameWidget::showContents(const Control& control) { setTitle(Caption(control)); }

// bottom() is the last row inside the label's rectangle, hence the 1 added: a label in rows 0 to
// 15 gives 16. Without a caption nothing is reserved.
int FrameWidget::belowCaption() const {
  if (title().isEmpty()) return 0;
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  return style()
             ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this)
             .bottom() +
         1;
}

PictureWidget::PictureWidget(QWidget* parent) : QFrame(parent) { setAutoFillBackground(true); }

void PictureWidget::showContents(const Control& control) {
  // The cast is unchecked, so the caller must pass a PictureBox.
  const auto& box = static_cast<const PictureBox&>(control);
  const bool bordered = box.borderStyle() != BorderStyle::kNone;
  setFrameStyle(bordered ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  setLineWidth(1);
}

// The picture depends on kind_ and the widget's size, not on the control, so a repaint is enough.
void ImageWidget::showContents(const Control&) { update(); }

void ImageWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintImage(painter, rect(), kind_);
}

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) {
  // Otherwise QLabel would guess the format and could render a caption with tags as rich text.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LabelWidget::showContents(const Control& control) { setText(Caption(control)); }

ButtonWidget::ButtonWidget(QWidget* parent, InputSink& sink, InputAddress address)
    : QPushButton(parent) {
  // Keeps Enter in a dialog from pressing a button merely because it has the focus.
  setAutoDefault(false);
  // The sink is captured by reference and must outlive the button; the address moves into the
  // handler.
  connect(this, &QPushButton::clicked, this, [&sink, address = std::move(address)] {
    sink.send(address.message(InputAction::kClick));
  });
}

// The caption's "&" marks the mnemonic, as it does on the button.
void ButtonWidget::showContents(const Control& control) { setText(Caption(control)); }

}  // namespace pavex::ui::qt
