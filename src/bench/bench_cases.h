// The cases of the bench, each run against its floor, interleaved.
//
//   selective      SearchSystem, a word in about 1 % of the records, bound
//                  early; floor: the same statements on the database's own
//                  client library, reading every column of every row
//   broad          the same with a word in about half of the records
//   late_bound     the broad search through IDispatch by name, with a
//                  late-bound sink; compared with the early-bound broad search
//   narrow         SearchInResult on the broad result
//   narrow_double  SearchInResult on a result twice as large (the systems
//                  and their twins); compared with narrow
//   cancel_latency a search for a word that no record holds, the progress
//                  window's cancel button pressed 200 ms into its statement
//                  (or half-way, when it is shorter): the time from the press
//                  until SearchSystem returns; compared with the rest of the
//                  statement, which an uninterruptible one would wait for
//   host_output,   pavex host and pavex search printing every value of the
//   search_output  broad search; compared with a C program printing the same
//                  values from the same statements, back to back with it: the
//                  ratio is the median of the runs' ratios (see output_cases.h)
//   selective_indexed  on PostgreSQL, a search for a rare word with trigram
//                  indexes; compared with the same search without them (see
//                  selective_indexed.h)
#pragma once

#include <ostream>
#include <string>

#include "bench/bench_options.h"
#include "bench/bench_report.h"
#include "bench/bench_target.h"

namespace pavex::bench {

// Runs every case OPTIONS.runs times, one case after the other within each
// run, and stores the medians and the result list's memory in *report.
// Says what it is doing on LOG. False with *error set when a call fails.
[[nodiscard]] bool RunCases(BenchTarget& target, const BenchOptions& options, BenchReport* report,
                            std::ostream& log, std::string* error);

}  // namespace pavex::bench
