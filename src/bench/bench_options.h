// The command line of `pavex bench`:
//
//   pavex bench [--records N] [--systems S] [--runs R] [--target TARGET] [--json]
//
// N records in each of S systems (default 4 x 100,000), every case run R
// times (default 5). TARGET is where the data set is built: by default a
// temporary folder of the embedded SQLite database, removed at the end;
// "sqlite:DIR" builds it in DIR (which must not exist or be empty) and leaves
// it there; "odbc:..." a PostgreSQL server reached through ODBC, whose
// databases must not hold the bench's tables yet (they are dropped again at
// the end). --json prints one JSON object instead of the table.
#pragma once

#include <span>
#include <string>

#include "hostkit/command_words.h"

namespace pavex::bench {

inline constexpr char kBenchUsage[] =
    "usage: pavex bench [--records N] [--systems S] [--runs R] [--target TARGET] [--ui headless|qt]"
    " [--json]";

enum class OutputFormat { kTable, kJson };

struct BenchOptions {
  int records = 100000;  // per system
  int systems = 4;
  int runs = 5;
  std::string target;  // empty: a temporary folder
  // The windows the component's forms are shown in while it runs: "headless"
  // (none) or "qt" (real windows; needs a display).
  std::string ui = "headless";
  OutputFormat format = OutputFormat::kTable;
};

// Reads ARGS, the words after "bench": kRun with *options holding what to
// run, kHelp, or kUsageError with *error saying what is wrong. Counts must be
// whole numbers of at least 1; a target is "sqlite:DIR" or "odbc:...".
[[nodiscard]] host::CommandRequest ParseBenchOptions(std::span<const std::string> args,
                                                     BenchOptions* options, std::string* error);

}  // namespace pavex::bench
