// Whether Qt can reach a display before it is asked to (a Qt application
// that cannot connect to its display ends the process).
#pragma once

#include <string>

namespace pavex::ui::qt {

// True when the platform plug-in that Qt will load can work: for xcb (the
// default on Linux) an X server must accept a connection at DISPLAY; any
// other QT_QPA_PLATFORM is trusted. False with *error telling why not.
[[nodiscard]] bool DisplayReachable(std::string* error);

}  // namespace pavex::ui::qt
