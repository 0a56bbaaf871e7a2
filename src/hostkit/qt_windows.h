// The Qt 6 windows of `--ui qt`, as the desktop module starts them.
#pragma once

#include <memory>
#include <string>

#include "hostkit/window_backend.h"

namespace pavex::host {

// The Qt application on the display, rendering the component's forms;
// nullptr with *error set when there is no display to show them on.
std::unique_ptr<WindowBackend> StartQtWindows(std::string* error);

}  // namespace pavex::host
