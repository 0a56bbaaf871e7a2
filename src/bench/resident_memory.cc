#include "bench/resident_memory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace pavex::bench {
namespace {

// The value in kB of the line KEY of /proc/self/status, in MiB; -1 when there is none.
double StatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, key.size() + 1, key + ":") != 0) continue;
    std::istringstream value(line.substr(key.size() + 1));
    double kilobytes = -1;
    value >> kilobytes;
    return kilobytes < 0 ? -1 : kilobytes / 1024;
  }
  return -1;
}

}  // namespace

ResidentPeak::ResidentPeak() {
  // Free memory of the heap goes back to the system first, so that neither
  // the start nor the peak counts what earlier work left free for reuse.
  (void)malloc_trim(0);
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    reset_ = clear.good();
  }
  startMegabytes_ = std::max(0.0, StatusMegabytes("VmRSS"));
}

double ResidentPeak::peakMegabytes() const {
  if (reset_) {
    if (const double peak = StatusMegabytes("VmHWM"); peak >= 0) return peak;
  }
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kB on Linux
}

}  // namespace pavex::bench
