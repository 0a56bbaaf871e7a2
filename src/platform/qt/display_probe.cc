#include "display_probe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace pavex::ui::qt {

bool DisplayReachable(std::string* error) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0' && std::string_view(platform) != "xcb") return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    *error = "no display: DISPLAY is not set (run under a desktop session, or xvfb-run -a)";
    return false;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!reached)
    *error =
        std::string("no display: the X server at DISPLAY=") + display + " refuses the connection";
  return reached;
}

}  // namespace pavex::ui::qt
