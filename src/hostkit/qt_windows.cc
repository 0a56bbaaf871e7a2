/*
 * Starts the Qt application and hands it out as a WindowBackend. QtWindows owns the application,
 * which therefore lives exactly as long as the backend does; when the start fails, no backend is
 * made.
 */
#include "hostkit/qt_windows.h"

#include "pavex/ui_qt/qt_application.h"

namespace pavex::host {
namespace {

class QtWindows final : public WindowBackend {
 public:
  explicit QtWindows(std::unique_ptr<ui::qt::QtApplication> application)
      : application_(std::move(application)) {}
  ui::Platform& platform() override { return application_->platform(); }

 private:
  std::unique_ptr<ui::qt::QtApplication> application_;
};

}  // namespace

std::unique_ptr<WindowBackend> StartQtWindows(std::string* error) {
  std::unique_ptr<ui::qt::QtApplication> application = ui::qt::QtApplication::start(error);
  if (!application) return nullptr;
  return std::make_unique<QtWindows>(std::move(application));
}

}  // namespace pavex::host
