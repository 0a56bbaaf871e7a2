// `pavex gui` in a pavex built without Qt 6 Widgets.
#include <iostream>

#include "host/gui/gui_command.h"

namespace pavex::host {

int RunGuiCommand(int, char**) {
  std::cerr << "pavex gui: this pavex was built without Qt 6 Widgets (install qt6-base-dev and "
               "build again)\n";
  return 1;
}

}  // namespace pavex::host
