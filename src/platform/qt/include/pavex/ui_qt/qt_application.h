// Real windows for a command that has no Qt application of its own.
#pragma once

#include <memory>
#include <string>

#include "pavex/ui_qt/export.h"
#include "pavex/ui_qt/qt_platform.h"

namespace pavex::ui::qt {

class PAVEX_UI_QT_API QtApplication {
 public:
  // Makes this thread's QApplication, unless the process has one, and a
  // QtPlatform over it (not installed: Desktop::setPlatform is the caller's).
  // nullptr with *error set when no display can be reached: no DISPLAY for
  // the X11 platform, an X server that refuses the connection, or no
  // platform plug-in. A QT_QPA_PLATFORM other than xcb is trusted as it is.
  static std::unique_ptr<QtApplication> start(std::string* error);

  // The platform goes first, then the application if this object made it.
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  QtPlatform& platform() { return *platform_; }
  // Runs Qt's event loop until the application quits; its exit code.
  int exec();

 private:
  struct Owned;
  QtApplication();
  std::unique_ptr<Owned> owned_;  // the application, when this object made it
  std::unique_ptr<QtPlatform> platform_;
};

}  // namespace pavex::ui::qt
