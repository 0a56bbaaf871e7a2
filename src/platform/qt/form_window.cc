/*
 * Turns closing a form's window, by close box or key, into a kClose message and leaves the window
 * open.
 */
#include "form_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace pavex::ui::qt {

FormWindow::FormWindow(InputSink& sink, InputAddress address)
    : sink_(sink), address_(std::move(address)) {
  setAttribute(Qt::WA_QuitOnClose, false);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // An accepted close event would hide the window before the model had decided.
  event->ignore();
  sink_.send(address_.message(InputAction::kClose));
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
  if (!escape && !event->matches(QKeySequence::Close)) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // Holding the key down asks once, not once per repeat.
  if (!event->isAutoRepeat()) sink_.send(address_.message(InputAction::kClose));
}

}  // namespace pavex::ui::qt
