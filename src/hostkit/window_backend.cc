#include "hostkit/window_backend.h"

#ifdef PAVEX_WITH_QT
#include "pavex/ui_qt/qt_application.h"
#endif

namespace pavex::host {
namespace {

#ifdef PAVEX_WITH_QT
class QtWindows final : public WindowBackend {
 public:
  explicit QtWindows(std::unique_ptr<ui::qt::QtApplication> application)
      : application_(std::move(application)) {}
  ui::Platform& platform() override { return application_->platform(); }

 private:
  std::unique_ptr<ui::qt::QtApplication> application_;
};
#endif

}  // namespace

bool StartWindowBackend(std::string_view name, std::unique_ptr<WindowBackend>* backend,
                        std::string* error) {
  backend->reset();
  if (name == "headless") return true;
  if (name != "qt") {
    *error = "unknown window backend '" + std::string(name) + "' (headless or qt)";
    return false;
  }
#ifdef PAVEX_WITH_QT
  std::unique_ptr<ui::qt::QtApplication> application = ui::qt::QtApplication::start(error);
  if (!application) return false;
  *backend = std::make_unique<QtWindows>(std::move(application));
  return true;
#else
  *error = "this pavex was built without Qt 6 Widgets, so it has no real windows";
  return false;
#endif
}

}  // namespace pavex::host
