// A line of text that never widens its window: shown whole when it fits,
// else cut with "…" at the width it is given, and whole in its tooltip
// unless the caller sets a tooltip of its own.
#pragma once

#include <QLabel>
#include <QString>

namespace pavex::host::gui {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // The whole line; what is shown is it, or its start and "…".
  void setFullText(const QString& text);
  QString fullText() const { return full_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showElided();

  QString full_;
};

}  // namespace pavex::host::gui
