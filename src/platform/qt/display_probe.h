// Whether Qt can reach a display before it is asked to (a Qt application
// that cannot connect to its display ends the process).
#pragma once

#include <memory>
#include <string>

namespace pavex::ui::qt {

// A connection to the display, held until Qt has its own: an X server
// resets itself when its last client leaves, and would refuse Qt's
// connection while it does.
class DisplayProbe {
 public:
  virtual ~DisplayProbe() = default;
};

// Reaches the display of the platform plug-in that Qt will load: for xcb
// (the default on Linux) an X server must accept a connection at DISPLAY;
// any other QT_QPA_PLATFORM is trusted. nullptr with *error telling why it
// cannot.
[[nodiscard]] std::unique_ptr<DisplayProbe> ReachDisplay(std::string* error);

}  // namespace pavex::ui::qt
