/*
 * Keeps the full text apart from the text on show and cuts it afresh whenever the text or the
 * label's size changes.
 */
#include "host/gui/elided_label.h"

#include <QResizeEvent>

namespace pavex::host::gui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  showElided();
}

// With no width asked for, a long text cannot push the layout wider.
QSize ElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showElided();
}

void ElidedLabel::showElided() {
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width());
  // An unchanged text is not set again during a resize.
  if (shown != text()) setText(shown);
}

}  // namespace pavex::host::gui
