// The entry of the desktop module, pavex-desktop.so: `pavex gui` and the Qt
// windows, for the pavex command that loads it (hostkit/desktop_module.h).
#include "host/gui/gui_command.h"
#include "hostkit/desktop_module.h"
#include "hostkit/private_module.h"
#include "hostkit/qt_windows.h"

namespace pavex::host {
namespace {

class Desktop final : public DesktopModule {
 public:
  int runGui(int argc, char** argv) const override { return RunGuiCommand(argc, argv); }
  std::unique_ptr<WindowBackend> startWindows(std::string* error) const override {
    return StartQtWindows(error);
  }
};

}  // namespace
}  // namespace pavex::host

extern "C" {

__attribute__((visibility("default"))) const char* PavexModuleVersion() { return PAVEX_VERSION; }

__attribute__((visibility("default"))) const pavex::host::DesktopModule* PavexDesktopModule() {
  static const pavex::host::Desktop desktop;
  return &desktop;
}

}  // extern "C"
