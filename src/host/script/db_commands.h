// The database as the host uses it: the commands "connect", "dbkind", "sql",
// "trace" and "hold".
//
// ["hold", OPERATION, UNIX_SECONDS]: the next call of OPERATION (a name as
// traced, "odbc_CommitTrans" say) that the component makes waits, just
// before it runs, until the real time UNIX_SECONDS (seconds since
// 1970-01-01 UTC, fractions allowed; at most 60 seconds ahead). Hosts given
// one instant make that call together, as two users' saves on two servers
// meet (the tests of a cluster hold both commits so).
//
// Connection numbers: `connect` gives the handle that zavazaz returns, which
// is the number the script passes to Init; the library counts those 1, 2, ...
// in a process. The runner's own connections for `sql` (one per target,
// opened at the first `sql` after a `connect` to it) come from the library's
// side range, so they take no number, and their calls are never traced.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/script/command_table.h"
#include "host/script/json_lines.h"
#include "zavazaz/zavazaz.h"

namespace pavex::host {

// Installs the library's trace hook while a trace or a hold wants it; closes
// every connection it opened when it ends.
class DatabaseCommands {
 public:
  explicit DatabaseCommands(LineSink& out);
  ~DatabaseCommands();
  DatabaseCommands(const DatabaseCommands&) = delete;
  DatabaseCommands& operator=(const DatabaseCommands&) = delete;

  void addTo(CommandTable& table);

 private:
  static void onTrace(void* context, std::int32_t hdbc, const char* operation,
                      const zvz_TraceArg* args, std::int32_t argCount);
  void traced(std::int32_t hdbc, const char* operation, const zvz_TraceArg* args,
              std::int32_t argCount);

  Outcome connect(const std::string& target);
  Outcome hold(const std::string& operation, double unixSeconds);
  Outcome runSql(const std::string& database, const std::string& statement);
  // Installs the hook when a trace or a hold wants it, and takes it away
  // when neither does.
  void updateHook();

  LineSink& out_;
  bool tracing_ = false;
  bool hooked_ = false;                      // the library's trace hook is ours
  std::vector<std::int32_t> connections_;    // opened by `connect`
  std::string lastTarget_;                   // of the last `connect` that succeeded
  std::map<std::string, std::int32_t> own_;  // the runner's connection per target
  std::map<std::string, double> holds_;      // operation: until when its next call waits
};

}  // namespace pavex::host
