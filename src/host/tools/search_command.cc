#include "host/tools/search_command.h"

#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "host/client/component_client.h"
#include "host/tools/catalog_systems.h"
#include "host/tools/hit_stream.h"
#include "host/tools/interrupt_watch.h"
#include "host/tools/locale_text.h"
#include "host/tools/progress_line.h"
#include "host/tools/search_options.h"
#include "host/tools/search_output.h"
#include "host/tools/search_report.h"
#include "hostkit/db_connection.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

// AddChooseItem's results.
constexpr int kRegistered = 0;
constexpr int kAlreadyRegistered = 1;

// The exit status of a search whose result misses a system's values.
constexpr int kIncomplete = 3;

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
// how many there were. With LIMITED the systems that the stop at --limit
// left unfinished are not counted.
int WarnIncomplete(const std::vector<SystemOutcome>& systems, bool limited, std::ostream& err) {
  int incomplete = 0;
  for (const SystemOutcome& system : systems) {
    if (system.complete()) continue;
    if (limited && (system.end == "stopped" || system.end == "not-searched")) continue;
    ++incomplete;
    err << "pavex search: warning: " << system.description << " (" << system.table
        << ") is incomplete: " << system.end << ": " << system.reason << "\n";
  }
  return incomplete;
}

// Writes a warning line for each of SYSTEMS whose main table is not in the
// data database, which the component would search as if it held nothing;
// returns how many there were.
int WarnMissingTables(DbConnection& db, const std::vector<SystemChoice>& systems,
                      std::ostream& err) {
  int missing = 0;
  if (!db.use("TESK_DATA")) return 0;
  for (const SystemChoice& system : systems) {
    if (db.hasTable(system.table)) continue;
    ++missing;
    err << "pavex search: warning: " << system.description << " (" << system.table
        << ") cannot be searched: TESK_DATA has no table " << system.table << "\n";
  }
  (void)db.use("TESK_SYS");
  return missing;
}

// Why the search was stopped before its end, if it was.
enum class Stop { kNone, kInterrupted, kLimit, kWriteFailed };

// The phrase of the summary: the search's, then each narrowing's.
std::string ShownPhrase(const SearchOptions& options) {
  std::string phrase = options.phrase;
  for (const std::string& narrowing : options.narrowings) phrase += "”，筛选“" + narrowing;
  return phrase;
}

int Fail(std::ostream& err, const std::string& message) {
  err << "pavex search: " << message << "\n";
  return 1;
}

}  // namespace

int RunSearch(std::span<const std::string> args, int out, std::ostream& terminal) {
  SearchOptions options;
  std::string error;
  const CommandRequest request = ParseSearchOptions(args, &options, &error);
  if (request == CommandRequest::kHelp) {
    std::cout << kSearchUsage << '\n' << kSearchHelp << '\n';
    return 0;
  }
  if (request != CommandRequest::kRun) {
    // Its words are the user's own, in the locale's codeset already.
    return AnswerNotRun(request, "search", kSearchUsage, error, std::cout, terminal);
  }
  // What the user typed is in the locale's codeset; the component takes UTF-8.
  options.phrase = FromLocale(options.phrase);
  for (std::string& narrowing : options.narrowings) narrowing = FromLocale(narrowing);
  for (SystemChoice& system : options.systems) {
    system.table = FromLocale(system.table);
    system.description = FromLocale(system.description);
  }
  // From here on every message is UTF-8, and reaches the terminal in its
  // codeset as the text of the hits does.
  LocaleTextStream err(terminal);

  // The folder's name is the user's own, in the locale's codeset, and so is
  // what the opening says of it.
  const std::string shownTarget = FromLocale(ShownTarget(options.target));
  // A search only reads: it creates no database and changes no file.
  if (!options.directory.empty() && !HasDatabaseFolder(options.directory, &error)) {
    return Fail(err, FromLocale(error));
  }
  const std::unique_ptr<DbConnection> db =
      DbConnection::open(options.target, DbAccess::kReadOnly, &error);
  if (!db) return Fail(err, "cannot open " + shownTarget + ": " + FromLocale(error));
  std::vector<SystemChoice> systems = options.systems;
  if (systems.empty()) {
    if (!CatalogSystems(*db, &systems, &error)) return Fail(err, error);
    if (systems.empty()) {
      return Fail(err, shownTarget +
                           " has no system to search: no table with a catalog row in SMTN has "
                           "fields chosen in XTJS (name one with --system TABLE=DESCRIPTION)");
    }
  }

  const int missingTables = WarnMissingTables(*db, systems, err);

  SearchOutput output(out, options.format ? OutputEncoding::kUtf8 : OutputEncoding::kLocale);
  ProgressLine progress(
      err, options.quiet ? ProgressMode::kNever : DecidedMode(options.progress, STDERR_FILENO),
      ProgressLine::Clock::now());
  HitStream stream(output, options.format, progress);
  // The component goes before the connection it was given.
  std::unique_ptr<ComponentObject> component =
      createComponent(stream, Activation::kOwnLibrary, &error);
  if (!component) return Fail(err, "cannot create the component: " + error);
  if (const CallResult init = component->call("Init", {db->handle()}); !init.ok) {
    return Fail(err, "Init failed: " + init.error);
  }
  int unregistered = 0;
  const int registered = RegisterSystems(*component, systems, err, &error, &unregistered);
  if (registered < 0) return Fail(err, error);
  if (registered == 0) return Fail(err, "no system could be registered");

  const std::string shownPhrase = ShownPhrase(options);
  stream.writeHeader();
  CallResult search;
  Stop stop = Stop::kNone;
  // Watched until what was found is written out.
  std::atomic<bool> summarized{false};
  std::optional<InterruptWatch> interrupts(std::in_place, [&] {
    // A second Ctrl-C: what was written stays, with the mark.
    if (!options.format && !options.quiet && !summarized.load()) {
      output.append("\n" + FormatInterrupted(shownPhrase));
    }
    (void)output.flush();
    // From the watcher's thread: straight to the terminal (the words are
    // ASCII), as the main thread may be writing to err meanwhile.
    terminal << "\npavex search: interrupted: the result is incomplete" << std::endl;
  });
  stream.setAfterEvent([&] {
    if (stop != Stop::kNone) return;
    if (interrupts->interrupted()) {
      stop = Stop::kInterrupted;
    } else if (stream.limitReached()) {
      stop = Stop::kLimit;
    } else if (output.writeError() != 0) {
      stop = Stop::kWriteFailed;
    } else {
      return;
    }
    (void)component->call("cancelSearching", {});
  });
  // With --narrow the search's own result is only counted: what is written
  // is the last narrowing's.
  const size_t passes = 1 + options.narrowings.size();
  for (size_t pass = 0; pass < passes && (pass == 0 || (search.ok && stop == Stop::kNone));
       ++pass) {
    const bool last = pass + 1 == passes;
    stream.beginPass(last ? PassOutput::kWritten : PassOutput::kCounted);
    stream.setLimit(last ? options.limit : 0);
    search = pass == 0 ? component->call("SearchSystem", {options.phrase})
                       : component->call("SearchInResult", {options.narrowings[pass - 1]});
    stream.finishPass();
  }
  stream.setAfterEvent(nullptr);
  if (stop == Stop::kNone && interrupts->interrupted()) stop = Stop::kInterrupted;
  progress.clear();
  const SearchEnd end = stop == Stop::kInterrupted ? SearchEnd::kCancelled
                        : stop == Stop::kLimit     ? SearchEnd::kLimited
                                                   : SearchEnd::kCompleted;
  if (!options.format && !options.quiet) {
    output.append((stream.totals().systems > 0 ? "\n" : "") +
                  FormatSummary(shownPhrase, stream.totals(), end));
  }
  summarized.store(true);
  const std::optional<std::vector<SystemOutcome>> outcome = component->lastSearchOutcome();
  component.reset();

  const bool written = output.flush();
  interrupts.reset();
  if (!written) {
    return Fail(err, std::string("cannot write the output: ") + std::strerror(output.writeError()));
  }
  if (!search.ok) return Fail(err, "the search failed: " + search.error);
  if (end == SearchEnd::kCancelled) err << "pavex search: interrupted: the result is incomplete\n";
  // Stopping at --limit is asked for: the systems it stopped are no warning.
  const int incomplete = outcome ? WarnIncomplete(*outcome, end == SearchEnd::kLimited, err) : 0;
  if (end == SearchEnd::kCancelled) return 130;
  if (!outcome) {
    err << "pavex search: warning: the component does not tell whether every system was "
           "searched to its end\n";
    return kIncomplete;
  }
  return incomplete + unregistered + missingTables > 0 ? kIncomplete : 0;
}

int RunSearchCommand(int argc, char** argv) {
  // The phrase comes, and the text goes, in the codeset of the user's locale.
  std::setlocale(LC_CTYPE, "");
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunSearch(args, STDOUT_FILENO, std::cerr);
}

}  // namespace pavex::host
