#include "pavex/ui_qt/qt_application.h"

#include <QApplication>

#include "display_probe.h"

namespace pavex::ui::qt {

struct QtApplication::Owned {
  // QApplication keeps references to its arguments for its whole life.
  int argc = 1;
  char name[6] = "pavex";
  char* argv[2] = {name, nullptr};
  QApplication application{argc, argv};
};

QtApplication::QtApplication() = default;

QtApplication::~QtApplication() {
  platform_.reset();
  owned_.reset();
}

std::unique_ptr<QtApplication> QtApplication::start(std::string* error) {
  std::unique_ptr<QtApplication> started(new QtApplication());
  if (QApplication::instance() == nullptr) {
    const std::unique_ptr<DisplayProbe> probe = ReachDisplay(error);
    if (!probe) return nullptr;
    started->owned_ = std::make_unique<Owned>();
    // The component's windows come and go; the application does not end
    // with the last of them.
    QApplication::setQuitOnLastWindowClosed(false);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    *error = "the process runs a Qt application without widgets";
    return nullptr;
  }
  started->platform_ = std::make_unique<QtPlatform>();
  return started;
}

int QtApplication::exec() { return QApplication::exec(); }

}  // namespace pavex::ui::qt
