/*
 * Loads the Qt part of the command on demand and runs the desktop host through it.
 * LoadDesktopModule calls the module's entry to get its interface; a build without PAVEX_WITH_QT
 * returns nullptr with a message instead.
 */
#include "hostkit/desktop_module.h"

#include <iostream>
#include <string_view>

#include "hostkit/private_module.h"

namespace pavex::host {

const DesktopModule* LoadDesktopModule(const char* what, std::string* error) {
#ifdef PAVEX_WITH_QT
  const PrivateModule module{"pavex-desktop.so", kDesktopModuleEntry, what, "pavex-desktop"};
  auto entry = reinterpret_cast<DesktopModuleEntry>(LoadPrivateModule(module, error));
  return entry != nullptr ? entry() : nullptr;
#else
  *error = std::string("this pavex was built without Qt 6 Widgets, so it lacks ") + what +
           " (install qt6-base-dev and build again)";
  return nullptr;
#endif
}

int RunDesktopGui(int argc, char** argv) {
  std::string error;
  const bool help =
      argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
  // Loaded for help too, so that a missing module is mentioned after the usage; the exit status of
  // help depends only on standard output.
  const DesktopModule* module = LoadDesktopModule("the desktop host", &error);
  if (help) {
    std::cout << kDesktopGuiUsage << std::flush;
    if (module == nullptr) std::cerr << "pavex gui: " << error << '\n';
    return std::cout ? 0 : 1;
  }
  if (module == nullptr) {
    std::cerr << "pavex gui: " << error << '\n';
    return 1;
  }
  return module->runGui(argc, argv);
}

}  // namespace pavex::host
