// The top-level window of a form.
#pragma once

#include <QWidget>

#include "input_sink.h"

namespace pavex::ui::qt {

// Its close box asks the model (kClose) and closes nothing itself: the
// form's Unload decides. Escape and Ctrl+W, where no control of the window
// takes them, are the close box.
class FormWindow final : public QWidget {
 public:
  FormWindow(InputSink& sink, InputAddress address);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  InputSink& sink_;
  InputAddress address_;
};

}  // namespace pavex::ui::qt
