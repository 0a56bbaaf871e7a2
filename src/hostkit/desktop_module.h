// The desktop module, pavex-desktop.so (the package pavex-desktop): what of
// the pavex command needs Qt 6. It holds the desktop host (`pavex gui`) and
// the Qt windows (`--ui qt`); the command loads it when one of them is asked
// for, so that the command without it runs everything else headless.
#pragma once

#include <memory>
#include <string>

#include "hostkit/window_backend.h"

namespace pavex::host {

// What the module gives the command. It is of the command's own build (see
// LoadPrivateModule), so the two share these C++ types.
class DesktopModule {
 public:
  // `pavex gui`: ARGV[0] is "gui". Returns the exit status (see
  // host/gui/gui_command.h).
  virtual int runGui(int argc, char** argv) const = 0;
  // The Qt 6 windows on the display; nullptr with *error set when there is
  // no display to show them on.
  virtual std::unique_ptr<WindowBackend> startWindows(std::string* error) const = 0;

 protected:
  ~DesktopModule() = default;
};

// The module's entry: extern "C" const DesktopModule* PavexDesktopModule().
inline constexpr char kDesktopModuleEntry[] = "PavexDesktopModule";
using DesktopModuleEntry = const DesktopModule* (*)();

// The module, loaded; nullptr with *error set to one line naming WHAT was
// asked for ("the desktop host", "the Qt windows") and the package to
// install, or saying that this pavex was built without Qt.
[[nodiscard]] const DesktopModule* LoadDesktopModule(const char* what, std::string* error);

// The usage of `pavex gui`, kept in the command so that `pavex gui --help`
// answers with or without the module.
inline constexpr char kDesktopGuiUsage[] =
    "usage: pavex gui [--db DIR | --target TARGET]\n"
    "       pavex gui --bench [--records N] [--systems S] [--runs R]\n"
    "A desktop host for the component: search, narrow, choose the fields and\n"
    "the systems. DIR is a folder of SQLite databases, TARGET any target of the\n"
    "database-access library (sqlite:DIR, odbc:CONNECTION-STRING). Without one,\n"
    "the database opened last, else the demo database in\n"
    "$XDG_DATA_HOME/pavex/demo (made on first use). --bench measures its\n"
    "search against pavex search on a data set of its own.\n";

// `pavex gui` through the module: its exit status, or 1 with the reason on
// standard error when the module cannot be loaded. `pavex gui --help` (or
// -h) prints the usage without loading the module, exit 0, and says on
// standard error when the module is not installed.
int RunDesktopGui(int argc, char** argv);

}  // namespace pavex::host
