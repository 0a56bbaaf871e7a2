// The windows that `pavex host --ui NAME` shows the component's forms in.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pavex/ui/platform.h"

namespace pavex::host {

// Real windows of a window system, for as long as this object lives.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  // Renders the forms and performs queued input on them.
  virtual ui::Platform& platform() = 0;
};

// NAME "headless" (the default): no windows, *backend stays empty. "qt":
// the Qt 6 windows of the desktop module (hostkit/desktop_module.h). False
// with *error set for an unknown name, a pavex built without Qt, the desktop
// module not installed, or no display to show windows on.
[[nodiscard]] bool StartWindowBackend(std::string_view name,
                                      std::unique_ptr<WindowBackend>* backend, std::string* error);

}  // namespace pavex::host
