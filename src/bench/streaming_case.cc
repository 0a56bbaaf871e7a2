/*
 * Repeats the search on a fresh component per run, collects time and memory figures, and stores
 * their medians once every run has succeeded.
 */
#include "bench/streaming_case.h"

#include <chrono>
#include <optional>

#include "bench/bench_report.h"
#include "bench/component_driver.h"
#include "bench/event_sinks.h"
#include "bench/resident_memory.h"

namespace pavex::bench {

bool MeasureStreaming(std::int32_t hdbc, const std::vector<BenchSystem>& systems,
                      const std::u16string& phrase, int runs, StreamingFigures* figures,
                      std::string* error) {
  std::vector<double> first, peak, start;
  for (int run = 0; run < runs; ++run) {
    std::optional<std::chrono::steady_clock::time_point> firstValue;
    auto driver =
        CreateComponent(Binding::kEarly, hdbc, systems, MakeFirstValueSink(&firstValue), error);
    if (!driver) return false;
    // Made after the component, so that the start figure includes it, and before the clock is
    // read, so that trimming the heap is not timed.
    const ResidentPeak resident;
    const auto called = std::chrono::steady_clock::now();
    if (!driver->SearchSystem(phrase)) {
      *error = "SearchSystem failed";
      return false;
    }
    peak.push_back(resident.peakMegabytes());
    start.push_back(resident.startMegabytes());
    figures->peakSinceStart = resident.sinceStart();
    // A search that delivers no value adds no time, so first can hold fewer entries than peak and
    // start.
    if (firstValue) {
      first.push_back(std::chrono::duration<double, std::milli>(*firstValue - called).count());
    }
  }
  figures->firstValueMs = Median(first);
  figures->peakRssMb = Median(peak);
  figures->startRssMb = Median(start);
  return true;
}

}  // namespace pavex::bench
