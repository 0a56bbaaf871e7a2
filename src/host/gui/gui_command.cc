#include "host/gui/gui_command.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QIcon>

#include "host/gui/gui_bench.h"
#include "host/gui/gui_language.h"
#include "host/gui/gui_settings.h"
#include "host/gui/main_window.h"
#include "host/tools/init_db.h"
#include "hostkit/command_words.h"
#include "hostkit/db_connection.h"
#include "hostkit/desktop_module.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui_qt/qt_application.h"

namespace pavex::host {
namespace {

// Where the demo database lives for this user.
std::filesystem::path DemoFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "pavex" / "demo";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "pavex" /
         "demo";
}

// The target to open, making the demo database when it is the default and
// not there yet. False with *error set when that fails.
bool DefaultTarget(std::string* target, std::string* error) {
  const std::filesystem::path folder = DemoFolder();
  *target = "sqlite:" + folder.string();
  std::error_code unreadable;
  if (std::filesystem::exists(folder / "TESK_SYS.db", unreadable)) return true;
  if (unreadable) {
    *error = "cannot read " + folder.string() + ": " + unreadable.message();
    return false;
  }
  std::string message;
  if (InitDatabase(*target, InitContents::kDemo, &message) == InitOutcome::kCreated) {
    std::cerr << "pavex gui: " << message << '\n';
    return true;
  }
  *error = message;
  return false;
}

// The database opened last, when it is still there; "" otherwise.
std::string LastTarget() {
  const std::string last = gui::GuiSettings::lastTarget().toStdString();
  constexpr std::string_view kSqlite = "sqlite:";
  if (last.starts_with(kSqlite)) {
    const std::filesystem::path folder = last.substr(kSqlite.size());
    return std::filesystem::exists(folder / "TESK_SYS.db") ? last : std::string();
  }
  return last;
}

int Fail(const std::string& message) {
  std::cerr << "pavex gui: " << message << '\n';
  return 1;
}

}  // namespace

int RunGuiCommand(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--bench") {
    const std::vector<std::string> args(argv + 2, argv + argc);
    return gui::RunGuiBench(args, std::cout, std::cerr);
  }
  std::string target;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--db" || arg == "--target") && i + 1 < argc && target.empty()) {
      const std::string value = argv[++i];
      // Opening a folder would make an empty database; the desktop host
      // opens only one that is there.
      std::string problem;
      if (arg == "--db" && !HasDatabaseFolder(value, &problem)) return Fail(problem);
      target = (arg == "--db" ? "sqlite:" : "") + value;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kDesktopGuiUsage;
      return 0;
    } else {
      const std::vector<std::string> args(argv, argv + argc);
      constexpr std::string_view kValueOptions[] = {"--db", "--target"};
      std::cerr << "pavex gui: " << UntakenWordError(args, i, kValueOptions) << '\n'
                << kDesktopGuiUsage;
      return 2;
    }
  }
  // The library's narrow text follows the codeset of the user's locale.
  std::setlocale(LC_CTYPE, "");
  std::string error;
  const bool named = !target.empty();
  if (!named) target = LastTarget();
  if (target.empty() && !DefaultTarget(&target, &error)) return Fail(error);

  std::unique_ptr<ui::qt::QtApplication> application = ui::qt::QtApplication::start(&error);
  if (!application) return Fail(error);
  gui::InstallTranslations();
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("pavex"), QIcon(QStringLiteral(":/icons/pavex-256.png"))));
  std::unique_ptr<DbConnection> db = DbConnection::open(target, DbAccess::kReadWrite, &error);
  // The database opened last may be gone (a server that is down): then the
  // demo database, as when none was opened before.
  if (!db && !named && target != "sqlite:" + DemoFolder().string()) {
    std::cerr << "pavex gui: cannot open " << ShownTarget(target) << " (" << error
              << "); opening the demo database\n";
    if (!DefaultTarget(&target, &error)) return Fail(error);
    db = DbConnection::open(target, DbAccess::kReadWrite, &error);
  }
  if (!db) return Fail("cannot open " + ShownTarget(target) + ": " + error);

  ui::Desktop::current().setPlatform(&application->platform());
  int status = 1;
  {
    gui::MainWindow window(*db, target);
    if (window.start(&error)) {
      window.show();
      status = application->exec();
    } else {
      Fail(error);
    }
  }
  ui::Desktop::current().setPlatform(nullptr);
  return status;
}

}  // namespace pavex::host
