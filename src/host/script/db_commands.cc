/*
 * Turns script commands into zavazaz calls and library calls back into "db" lines. Connections the
 * script opens and the side connections that run its SQL are kept apart, and the last successful
 * connect decides which side connection a statement uses. One trace hook serves both tracing and
 * holding: the commands change that state, then updateHook brings the library into line with it.
 * Each hooked call comes in through onTrace, may wait for its instant, and is printed only while
 * tracing is on.
 */
#include "host/script/db_commands.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <thread>

#include "host/script/library_text.h"
#include "host/script/sql_query.h"
#include "zavazaz/zavazaz.h"

namespace pavex::host {

DatabaseCommands::DatabaseCommands(LineSink& out) : out_(out) {}

DatabaseCommands::~DatabaseCommands() {
  // The library holds this object's address as the hook's context, so the hook must be gone before
  // the object is.
  if (hooked_) zvz_SetTrace(nullptr, nullptr);
  for (const auto& [target, hdbc] : own_) zvz_Disconnect(hdbc);
  for (std::int32_t hdbc : connections_) zvz_Disconnect(hdbc);
}

// The handlers keep the address of this object, so it must outlive any command run from the table.
void DatabaseCommands::addTo(CommandTable& table) {
  table.add("connect", {{ArgKind::kText, "TARGET"}},
            [this](const CommandArgs& args) { return connect(args.text(0)); });
  table.add("dbkind", {{ArgKind::kInteger, "N"}}, [](const CommandArgs& args) {
    zvz_SetDbsFlag(args.integer(0));
    return Outcome::done();
  });
  table.add("sql", {{ArgKind::kText, "DATABASE"}, {ArgKind::kText, "STATEMENT"}},
            [this](const CommandArgs& args) { return runSql(args.text(0), args.text(1)); });
  table.add("trace", {{ArgKind::kBoolean, "BOOL"}}, [this](const CommandArgs& args) {
    tracing_ = args.boolean(0);
    updateHook();
    return Outcome::done();
  });
  table.add("hold", {{ArgKind::kText, "OPERATION"}, {ArgKind::kNumber, "UNIX_SECONDS"}},
            [this](const CommandArgs& args) { return hold(args.text(0), args.number(1)); });
}

Outcome DatabaseCommands::hold(const std::string& operation, double unixSeconds) {
  constexpr double kAtMostAhead = 60;
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Only the future is bounded: at 1000, an instant of 1060 is taken and 1061 refused. One already
  // past is taken too and causes no wait.
  if (unixSeconds - now > kAtMostAhead) {
    return Outcome::failed("hold: UNIX_SECONDS is more than 60 seconds ahead");
  }
  // A second hold of the same operation replaces the first; they do not queue up.
  holds_[operation] = unixSeconds;
  updateHook();
  return Outcome::done();
}

void DatabaseCommands::updateHook() {
  // A hook makes the library take its whole frame around every call, each
  // value's read among them: without a trace or a hold it stays off.
  const bool wanted = tracing_ || !holds_.empty();
  if (wanted == hooked_) return;
  if (wanted) {
    zvz_SetTrace(&onTrace, this);
  } else {
    zvz_SetTrace(nullptr, nullptr);
  }
  hooked_ = wanted;
}

void DatabaseCommands::onTrace(void* context, std::int32_t hdbc, const char* operation,
                               const zvz_TraceArg* args, std::int32_t argCount) {
  try {
    static_cast<DatabaseCommands*>(context)->traced(hdbc, operation, args, argCount);
  } catch (const std::exception& e) {
    // Nothing may cross back into the library.
    static_cast<DatabaseCommands*>(context)->out_.flush();
    std::cerr << "pavex host: trace of " << operation << ": " << e.what() << '\n';
  }
}

void DatabaseCommands::traced(std::int32_t hdbc, const char* operation, const zvz_TraceArg* args,
                              std::int32_t argCount) {
  if (!tracing_ && holds_.empty()) return;
  // This check comes before the hold is looked up, so the runner's own statements cannot use up a
  // hold meant for the component.
  const bool own = std::any_of(own_.begin(), own_.end(),
                               [hdbc](const auto& entry) { return entry.second == hdbc; });
  if (own) return;
  if (const auto held = holds_.find(operation); held != holds_.end()) {
    // The instant is copied out first, because erasing the entry ends the iterator. Erasing before
    // the sleep makes the hold serve one call only.
    const std::chrono::duration<double> until(held->second);
    holds_.erase(held);
    updateHook();  // the library has the hook's function in hand: it may go
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(until)));
  }
  // With a hold alone the hook is in but nothing is printed.
  if (!tracing_) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::array({"db", operation});
  for (std::int32_t i = 0; i < argCount; ++i) {
    // A null text marks a number; an empty text is still printed as a text.
    if (args[i].text) {
      line.push_back(FromLibraryText(args[i].text));
    } else {
      line.push_back(args[i].number);
    }
  }
  out_.write(line);
}

Outcome DatabaseCommands::connect(const std::string& target) {
  const std::int32_t hdbc = zvz_Connect(ToLibraryText(target).c_str());
  // A failed connect leaves lastTarget_ alone, so later statements still go to the previous
  // target.
  if (hdbc <= 0) return Outcome::failed("connect: " + FromLibraryText(zvz_LastError(0)));
  connections_.push_back(hdbc);
  lastTarget_ = target;
  return Outcome::done(hdbc);
}

Outcome DatabaseCommands::runSql(const std::string& database, const std::string& statement) {
  if (lastTarget_.empty()) return Outcome::failed("sql: no connection yet: connect first");
  auto own = own_.find(lastTarget_);
  // Going back to an earlier target finds its side connection again. A failed attempt is not
  // stored, so the next statement tries anew.
  if (own == own_.end()) {
    const std::int32_t hdbc = zvz_ConnectSide(ToLibraryText(lastTarget_).c_str());
    if (hdbc <= 0) return Outcome::failed("sql: " + FromLibraryText(zvz_LastError(0)));
    own = own_.emplace(lastTarget_, hdbc).first;
  }
  return RunSql(own->second, database, statement);
}

}  // namespace pavex::host
