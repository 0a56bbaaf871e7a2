/*
 * Times one broad-word search through a main window and through RunSearch on the same generated
 * database, then reports times, row counts and memory. Control runs in a fixed order: parse the
 * options, build the data, start Qt, open the connection, take the timed runs, sort and export
 * once, and last fill the component's own list for comparison. One ok flag gathers the outcome of
 * the timed steps, and figures are printed only if it held throughout. The desktop platform is set
 * for the window's steps and cleared for the command's, so each switch must stay with its step.
 */
#include "host/gui/gui_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "bench/bench_corpus.h"
#include "bench/bench_report.h"
#include "bench/bench_target.h"
#include "bench/component_driver.h"
#include "bench/event_sinks.h"
#include "host/gui/main_window.h"
#include "host/tools/search_command.h"
#include "hostkit/db_connection.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui_qt/qt_application.h"
#include "search/result_list.h"

namespace pavex::host::gui {
namespace {

constexpr char kUsage[] = "usage: pavex gui --bench [--records N] [--systems S] [--runs R]";

struct Options {
  int records = 12500;  // with the twins about 435,000 values
  int systems = 4;
  int runs = 5;
};

bool Parse(std::span<const std::string> args, Options* options, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Points at the field that the option fills, so one piece of code below reads and checks the
    // number for all three options.
    int* count = args[i] == "--records"   ? &options->records
                 : args[i] == "--systems" ? &options->systems
                 : args[i] == "--runs"    ? &options->runs
                                          : nullptr;
    // An option that is the last word has no value to read; stopping here keeps the ++i below
    // within args.
    if (count == nullptr || i + 1 >= args.size()) {
      *error = "unknown or incomplete option " + args[i];
      return false;
    }
    const std::string& value = args[++i];
    // stoi stops at the first character that is no digit, so used must reach the end of the word:
    // "12x" gives 2 against a size of 3 and is refused.
    std::size_t used = 0;
    try {
      *count = std::stoi(value, &used);
    } catch (...) {
      used = 0;
    }
    if (used != value.size() || *count < 1) {
      *error = args[i - 1] + " takes a whole number of at least 1, not " + value;
      return false;
    }
  }
  return true;
}

// Runs STEP and returns its wall time on a clock that never goes back. STEP runs even when *ok is
// already false, and a failure stays in *ok whatever later steps return.
double Seconds(const std::function<bool()>& step, bool* ok) {
  const auto start = std::chrono::steady_clock::now();
  *ok = step() && *ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The most memory the process has held, from the kernel's account.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number follows the six characters of the label; stol skips the blanks before it and
    // stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The bytes of the component's own result list for the broad search.
bool ComponentListBytes(const bench::BenchTarget& data, int systems, std::size_t* bytes, int* rows,
                        std::string* error) {
  search::ResultList list;
  std::vector<bench::BenchSystem> all = bench::BenchSystems(systems);
  // The twins are searched too, as the report's heading counts them, so that this list can be set
  // against the window's rows.
  for (bench::BenchSystem& twin : bench::BenchTwins(systems)) all.push_back(std::move(twin));
  auto driver = bench::CreateComponent(bench::Binding::kEarly, data.hdbc(), all,
                                       bench::MakeResultListSink(&list), error);
  if (!driver) return false;
  if (!driver->SearchSystem(text::fromUtf8(bench::kBroadWord))) {
    *error = "SearchSystem failed";
    return false;
  }
  *bytes = list.memoryBytes();
  *rows = list.count();
  return true;
}

}  // namespace

int RunGuiBench(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Options options;
  std::string error;
  if (!Parse(args, &options, &error)) {
    err << "pavex gui: " << error << '\n' << kUsage << '\n';
    return 2;
  }
  const auto fail = [&err](const std::string& what) {
    err << "pavex gui --bench: " << what << '\n';
    return 1;
  };
  // Declared before the connection, the application and the window, so it is destroyed after them
  // and the folder is removed only once they are gone.
  QTemporaryDir folder;
  if (!folder.isValid()) return fail("no temporary folder");
  const std::string directory = folder.filePath(QStringLiteral("data")).toStdString();
  const std::string target = "sqlite:" + directory;
  err << "pavex gui --bench: building the data set\n";
  std::unique_ptr<bench::BenchTarget> data =
      bench::BenchTarget::create(target, {options.systems, options.records}, &error);
  if (!data) return fail(error);

  // The window's settings stay in the temporary folder.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     folder.filePath(QStringLiteral("config")));
  std::unique_ptr<ui::qt::QtApplication> application = ui::qt::QtApplication::start(&error);
  if (!application) return fail(error);
  const std::unique_ptr<DbConnection> db = DbConnection::open(target, DbAccess::kReadWrite, &error);
  if (!db) return fail(error);

  std::vector<double> window, command;
  double sortSeconds = 0, exportSeconds = 0;
  int rows = 0;
  std::size_t modelBytes = 0;
  bool ok = true;
  {
    ui::Desktop::current().setPlatform(&application->platform());
    MainWindow shown(*db, target);
    if (!shown.start(&error)) return fail(error);
    shown.show();
    // Handles the events of the first showing now, so that they do not count in the first timed
    // run.
    QApplication::processEvents();
    const QString phrase = QString::fromUtf8(bench::kBroadWord);
    // The command's --db takes the bare folder, while the window was given the target with
    // "sqlite:" in front.
    const std::vector<std::string> searchArgs{"--db", directory, "--progress=never",
                                              bench::kBroadWord};
    const auto windowRun = [&] {
      // The command's run leaves no platform set, so each window run sets it again, outside the
      // timed part.
      ui::Desktop::current().setPlatform(&application->platform());
      window.push_back(Seconds(
          [&] {
            const bool searched = shown.search(phrase);
            QApplication::processEvents();  // the last rows drawn
            return searched;
          },
          &ok));
      // Each run overwrites these two; the report shows those of the last window run.
      rows = shown.results().rowCount();
      modelBytes = shown.results().memoryBytes();
    };
    // `pavex search` as a person runs it: without windows.
    const auto commandRun = [&] {
      ui::Desktop::current().setPlatform(nullptr);
      std::ofstream nowhere("/dev/null");
      // Opened and closed outside the timed call, so only the search itself is measured.
      const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      command.push_back(Seconds([&] { return RunSearch(searchArgs, nothing, nowhere) == 0; }, &ok));
      ::close(nothing);
    };
    for (int run = 1; run <= options.runs && ok; ++run) {
      err << "pavex gui --bench: run " << run << " of " << options.runs << '\n';
      // Odd runs start with the window and even ones with the command, so that neither side alone
      // profits from what the other has just warmed up. With 5 runs the window goes first in 1, 3
      // and 5.
      if (run % 2) {
        windowRun();
        commandRun();
      } else {
        commandRun();
        windowRun();
      }
    }
    // What a person does next with a large result, once each: sort it by
    // its values, and export it.
    if (ok) {
      sortSeconds = Seconds(
          [&] {
            shown.table()->sortByColumn(ResultsModel::kValue, Qt::AscendingOrder);
            QApplication::processEvents();
            return true;
          },
          &ok);
      const QString csv = folder.filePath(QStringLiteral("results.csv"));
      exportSeconds = Seconds([&] { return shown.exportTo(csv); }, &ok);
    }
    // After an odd number of runs the command went last and left no platform; the window is
    // destroyed at the end of this block with one set.
    ui::Desktop::current().setPlatform(&application->platform());
  }
  // Cleared while the application still exists, since the platform belongs to it. The component's
  // search below then runs without windows, as the command's did.
  ui::Desktop::current().setPlatform(nullptr);
  if (!ok) return fail("a search, the sort or the export failed");
  std::size_t listBytes = 0;
  int listRows = 0;
  if (!ComponentListBytes(*data, options.systems, &listBytes, &listRows, &error))
    return fail(error);

  // Neither list is empty here: Parse demands at least one run, and a failed run has already
  // returned.
  const double w = bench::Median(window), c = bench::Median(command);
  char line[200];
  out << "pavex gui --bench: " << options.systems << " systems and their twins x "
      << options.records << " records, the broad word; medians of " << options.runs
      << " runs, in seconds\n";
  out << "case          gui_s   search_s   ratio\n";
  // A ratio above 1 means the window was slower: 0.300 s against 0.200 s prints 1.50. A command
  // time of zero prints 0 instead of dividing by it.
  std::snprintf(line, sizeof line, "broad      %8.3f   %8.3f   %5.2f\n", w, c, c > 0 ? w / c : 0.0);
  out << line;
  std::snprintf(line, sizeof line,
                "rows %d (the component's list: %d); the window's rows %.1f MB, the component's "
                "result list %.1f MB, ratio %.2f; peak of the process %.0f MB\n",
                rows, listRows, modelBytes / 1e6, listBytes / 1e6,
                listBytes > 0 ? static_cast<double>(modelBytes) / listBytes : 0.0,
                PeakKilobytes() / 1e3);
  out << line;
  std::snprintf(
      line, sizeof line,
      "then once: sorting the rows by their values %.3f s, exporting them as CSV %.3f s\n",
      sortSeconds, exportSeconds);
  out << line;
  return 0;
}

}  // namespace pavex::host::gui
