/*
 * Tries the X connection before Qt does and hands it back inside an object, so the holder decides
 * when it closes by destroying that object. Platforms other than xcb get a bare DisplayProbe with
 * no connection in it: a non-null result means go ahead, not that a server was reached.
 */
#include "display_probe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace pavex::ui::qt {
namespace {

class XConnection final : public DisplayProbe {
 public:
  explicit XConnection(xcb_connection_t* connection) : connection_(connection) {}
  bool failed() const { return xcb_connection_has_error(connection_) != 0; }
  ~XConnection() override { xcb_disconnect(connection_); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

 private:
  xcb_connection_t* connection_;
};

}  // namespace

std::unique_ptr<DisplayProbe> ReachDisplay(std::string* error) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Unset and empty both count as xcb and go on to the DISPLAY test; a value such as "offscreen"
  // returns here without touching X.
  if (platform != nullptr && *platform != '\0' && std::string_view(platform) != "xcb") {
    return std::make_unique<DisplayProbe>();
  }
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    *error = "no display: DISPLAY is not set (run under a desktop session, or xvfb-run -a)";
    return nullptr;
  }
  // xcb_connect always gives a connection, in an error state when the server
  // cannot be reached; it is disconnected either way.
  auto connection = std::make_unique<XConnection>(xcb_connect(nullptr, nullptr));
  if (connection->failed()) {
    *error =
        std::string("no display: the X server at DISPLAY=") + display + " refuses the connection";
    return nullptr;
  }
  return connection;
}

}  // namespace pavex::ui::qt
