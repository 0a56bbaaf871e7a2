// The figures of one bench run and how they are printed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pavex::bench {

struct CaseResult {
  std::string name;          // selective, broad, late_bound, narrow, narrow_double
  double componentSeconds;   // median
  double floorSeconds;       // median of what the case is compared with
  std::string comparedWith;  // what floorSeconds measures, for the table
  // Why the case has no figures on this target (its seconds are then 0);
  // "" when it has them.
  std::string notApplicable;
  // Where above 0, the ratio: the median of the ratios of the two measured
  // back to back in each run, which a busy machine moves less than the
  // ratio of the two medians.
  double pairedRatio = 0;
  // Where 0 or more, the lines of found values that the case's command and
  // its floor each printed, checked equal in every run.
  std::int64_t valueLines = -1;
  double ratio() const {
    if (pairedRatio > 0) return pairedRatio;
    return floorSeconds > 0 ? componentSeconds / floorSeconds : 0;
  }
};

struct BenchReport {
  std::string title;  // the data set, the runs and the target, for the table
  std::vector<CaseResult> cases;
  double memoryPerRowBytes = 0;  // of the result list, beyond the values' characters
  int resultRows = 0;            // rows of the broad result
  double resultListMb = 0;       // the broad result list's own memory, its characters included
  // The broad search from a fresh instance (see streaming_case.h).
  double firstValueMs = 0;
  double peakRssMb = 0;
  double startRssMb = 0;
  bool peakSinceStart = true;  // false: the system kept the process's whole life's peak
};

// The median of VALUES (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> values);

// A table for a person to read.
void PrintTable(const BenchReport& report, std::ostream& out);

// {"cases": [{"name": ..., "component_s": ..., "floor_s": ..., "ratio": ...}, ...],
// a case without figures on the target with "not_applicable": "why" as well,
// a case that counts its output's lines with "value_lines": N,
//  "memory_per_row_bytes": ..., "result_list_mb": ..., "first_value_ms": ...,
//  "peak_rss_mb": ..., "start_rss_mb": ...}, on one line.
void PrintJson(const BenchReport& report, std::ostream& out);

}  // namespace pavex::bench
