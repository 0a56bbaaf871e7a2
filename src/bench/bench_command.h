// `pavex bench`: the component's search against the database's own speed,
// side by side in one run (see bench_options.h for the command line and
// bench_cases.h for the cases).
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace pavex::bench {

// The command: ARGS are the words after "bench". The table (or the JSON
// object) goes to OUT, progress and problems to ERR. Returns the exit
// status: 0 measured, 1 a failure, 2 a usage error.
int RunBench(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The row of the pavex command's table: ARGV[0] is "bench".
int RunBenchCommand(int argc, char** argv);

}  // namespace pavex::bench
