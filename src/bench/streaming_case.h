// How soon the broad search hands over its first value, and how much
// resident memory it needs on the way: the figures first_value_ms and
// peak_rss_mb of the bench.
//
// Each run creates a fresh instance (so no result of an earlier search is
// held or reused), resets the process's peak resident set (see
// resident_memory.h), and searches. first_value_ms is the time from the
// call of SearchSystem until the first SearchInfo reaches the sink;
// peak_rss_mb is the process's peak resident set during that search, and
// start_rss_mb the resident set just before it (the bench's data, the other
// instances and their results). What the search added beyond its result is
// peak_rss_mb - start_rss_mb - result_list_mb (see BenchReport).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_data.h"

namespace pavex::bench {

struct StreamingFigures {
  double firstValueMs = 0;  // medians over the runs
  double peakRssMb = 0;
  double startRssMb = 0;
  bool peakSinceStart = false;  // false: the peak is the process's whole life's
};

// Runs the search for PHRASE over SYSTEMS on connection HDBC RUNS times as
// above and stores the medians in *figures. False with *error set when a
// call fails.
[[nodiscard]] bool MeasureStreaming(std::int32_t hdbc, const std::vector<BenchSystem>& systems,
                                    const std::u16string& phrase, int runs,
                                    StreamingFigures* figures, std::string* error);

}  // namespace pavex::bench
