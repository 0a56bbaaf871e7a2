#include "host/tools/search_command.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "host/client/component_client.h"
#include "host/tools/catalog_systems.h"
#include "host/tools/hit_printer.h"
#include "host/tools/progress_line.h"
#include "host/tools/search_options.h"
#include "host/tools/search_report.h"
#include "hostkit/db_connection.h"

namespace pavex::host {
namespace {

// AddChooseItem's results.
constexpr int kRegistered = 0;
constexpr int kAlreadyRegistered = 1;

// The exit status of a search whose result misses a system's values.
constexpr int kIncomplete = 3;

volatile sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

// Ctrl-C asks the running search to stop, for the life of this object; the
// handler resets itself, so that a second Ctrl-C ends the process.
class InterruptWatch {
 public:
  InterruptWatch() {
    gInterrupted = 0;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptWatch() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  static bool interrupted() { return gInterrupted != 0; }

 private:
  struct sigaction previous_ = {};
};

// Registers SYSTEMS with the component; returns how many were registered,
// or -1 when a call failed (*error set). *unregistered counts those left
// out for want of room: their values are missing from the result.
int RegisterSystems(ComponentObject& component, const std::vector<SystemChoice>& systems,
                    std::ostream& err, std::string* error, int* unregistered) {
  int registered = 0;
  for (const SystemChoice& system : systems) {
    const CallResult result = component.call("AddChooseItem", {system.table, system.description});
    if (!result.ok) {
      *error = "AddChooseItem " + system.table + " failed: " + result.error;
      return -1;
    }
    const int code = result.value.is_number_integer() ? result.value.get<int>() : -1;
    if (code == kRegistered) {
      ++registered;
    } else if (code == kAlreadyRegistered) {
      err << "pavex search: " << system.table << " is named twice; searched once\n";
    } else {
      ++*unregistered;
      err << "pavex search: warning: " << system.description << " (" << system.table
          << ") is incomplete: not-registered: no room for it among the component's systems\n";
    }
  }
  return registered;
}

// Writes one warning line per system whose result is incomplete; returns
// how many there were.
int WarnIncomplete(const std::vector<SystemOutcome>& systems, std::ostream& err) {
  int incomplete = 0;
  for (const SystemOutcome& system : systems) {
    if (system.complete()) continue;
    ++incomplete;
    err << "pavex search: warning: " << system.description << " (" << system.table
        << ") is incomplete: " << system.end << ": " << system.reason << "\n";
  }
  return incomplete;
}

int Fail(std::ostream& err, const std::string& message) {
  err << "pavex search: " << message << "\n";
  return 1;
}

}  // namespace

int RunSearch(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  SearchOptions options;
  std::string error;
  const CommandRequest request = ParseSearchOptions(args, &options, &error);
  if (request != CommandRequest::kRun) {
    return AnswerNotRun(request, "search", kSearchUsage, error, out, err);
  }

  // A search only reads: it creates no database and changes no file.
  if (!options.directory.empty() && !HasDatabaseFolder(options.directory, &error)) {
    return Fail(err, error);
  }
  const std::unique_ptr<DbConnection> db =
      DbConnection::open(options.target, DbAccess::kReadOnly, &error);
  if (!db) return Fail(err, "cannot open " + ShownTarget(options.target) + ": " + error);
  std::vector<SystemChoice> systems = options.systems;
  if (systems.empty()) {
    if (!CatalogSystems(*db, &systems, &error)) return Fail(err, error);
    if (systems.empty()) {
      return Fail(err, ShownTarget(options.target) +
                           " has no system to search: no table with a catalog row in SMTN has "
                           "fields chosen in XTJS (name one with --system TABLE=DESCRIPTION)");
    }
  }

  ProgressLine progress(err, DecidedMode(options.progress, STDERR_FILENO),
                        ProgressLine::Clock::now());
  HitPrinter printer(out, progress);
  // The component goes before the connection it was given.
  std::unique_ptr<ComponentObject> component =
      createComponent(printer, Activation::kOwnLibrary, &error);
  if (!component) return Fail(err, "cannot create the component: " + error);
  if (const CallResult init = component->call("Init", {db->handle()}); !init.ok) {
    return Fail(err, "Init failed: " + init.error);
  }
  int unregistered = 0;
  const int registered = RegisterSystems(*component, systems, err, &error, &unregistered);
  if (registered < 0) return Fail(err, error);
  if (registered == 0) return Fail(err, "no system could be registered");

  CallResult search;
  bool cancelled = false;
  {
    InterruptWatch interrupts;
    printer.setAfterEvent([&] {
      if (cancelled || !InterruptWatch::interrupted()) return;
      cancelled = true;
      (void)component->call("cancelSearching", {});
    });
    search = component->call("SearchSystem", {options.phrase});
    printer.setAfterEvent(nullptr);
    printer.finishSystem();
  }
  progress.clear();
  const SearchEnd end = cancelled ? SearchEnd::kCancelled : SearchEnd::kCompleted;
  out << (printer.totals().systems > 0 ? "\n" : "")
      << FormatSummary(options.phrase, printer.totals(), end) << std::flush;
  const std::optional<std::vector<SystemOutcome>> outcome = component->lastSearchOutcome();
  component.reset();

  if (!search.ok) return Fail(err, "SearchSystem failed: " + search.error);
  const int incomplete = outcome ? WarnIncomplete(*outcome, err) : 0;
  if (end == SearchEnd::kCancelled) return 130;
  if (!outcome) {
    err << "pavex search: warning: the component does not tell whether every system was "
           "searched to its end\n";
    return kIncomplete;
  }
  return incomplete + unregistered > 0 ? kIncomplete : 0;
}

int RunSearchCommand(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunSearch(args, std::cout, std::cerr);
}

}  // namespace pavex::host
