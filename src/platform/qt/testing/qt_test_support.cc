/*
 * Starts one Qt application per test process and, for the life of each TestWindows, makes that
 * object the platform of the current desktop.
 */
#include "qt_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "pavex/ui/desktop.h"
#include "pavex/ui/form.h"

namespace pavex::ui::qt::testing {

QtApplication& Application() {
  static std::unique_ptr<QtApplication> application = [] {
    std::string error;
    std::unique_ptr<QtApplication> started = QtApplication::start(&error);
    if (!started) {
      std::fprintf(stderr, "these tests need a display (xvfb-run -a): %s\n", error.c_str());
      std::exit(1);
    }
    return started;
  }();
  return *application;
}

TestWindows::TestWindows() : PlatformWrapper(static_cast<Platform&>(Application().platform())) {
  Desktop::current().setPlatform(this);
}

TestWindows::~TestWindows() {
  Desktop& desktop = Desktop::current();
  // Forms are unloaded and pending messages processed while this object is still the desktop's
  // platform; only then is it uninstalled and the Qt side brought up to date.
  for (const auto& form : desktop.openForms()) (void)form->unload();
  desktop.processPendingMessages();
  desktop.setPlatform(nullptr);
  qt().updateWindows();
}

void TestWindows::idle(Form& form) {
  if (onIdle) {
    onIdle(form);
    return;
  }
  (void)form.requestClose();
  if (form.visible()) form.hide();
}

}  // namespace pavex::ui::qt::testing
