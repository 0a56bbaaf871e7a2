/*
 * Chooses the window backend by name and, for "qt", gets it from the desktop module.
 */
#include "hostkit/window_backend.h"

#include "hostkit/desktop_module.h"

namespace pavex::host {

bool StartWindowBackend(std::string_view name, std::unique_ptr<WindowBackend>* backend,
                        std::string* error) {
  // Emptied first, so that headless and every failure leave no earlier backend behind.
  backend->reset();
  if (name == "headless") return true;
  if (name != "qt") {
    *error = "unknown window backend '" + std::string(name) + "' (headless or qt)";
    return false;
  }
  const DesktopModule* module = LoadDesktopModule("the Qt window backend", error);
  if (module == nullptr) return false;
  *backend = module->startWindows(error);
  return *backend != nullptr;
}

}  // namespace pavex::host
