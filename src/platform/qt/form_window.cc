#include "form_window.h"

#include <QCloseEvent>

namespace pavex::ui::qt {

FormWindow::FormWindow(InputSink& sink, InputAddress address)
    : sink_(sink), address_(std::move(address)) {
  setAttribute(Qt::WA_QuitOnClose, false);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  sink_.send(address_.message(InputAction::kClose));
}

}  // namespace pavex::ui::qt
