// The widgets of the simple controls: frames, picture boxes, images,
// labels and buttons.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "control_view.h"
#include "input_sink.h"

namespace pavex::ui::qt {

// Its caption stands in a band at its top that what it holds leaves free.
class FrameWidget final : public QGroupBox, public ControlView {
 public:
  explicit FrameWidget(QWidget* parent) : QGroupBox(parent) {}
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;
  // The first row of pixels below the caption, in the frame's coordinates.
  int belowCaption() const;
};

// A picture box used as a container, with its border (if any) and the
// window's background.
class PictureWidget final : public QFrame, public ControlView {
 public:
  explicit PictureWidget(QWidget* parent);
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;
};

class ImageWidget final : public QWidget, public ControlView {
 public:
  // KIND: the image's place among its form's images (it picks the picture).
  ImageWidget(QWidget* parent, int kind) : QWidget(parent), kind_(kind) {}
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int kind_;
};

class LabelWidget final : public QLabel, public ControlView {
 public:
  explicit LabelWidget(QWidget* parent);
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;
};

// A click (mouse, Space, the caption's Alt mnemonic) sends kClick.
class ButtonWidget final : public QPushButton, public ControlView {
 public:
  ButtonWidget(QWidget* parent, InputSink& sink, InputAddress address);
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;
};

}  // namespace pavex::ui::qt
