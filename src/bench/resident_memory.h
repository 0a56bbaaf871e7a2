// The process's resident memory, for the bench's figure of the broad
// search's peak.
//
// The heap's free memory is handed back to the system before the peak is
// reset, so that what earlier work left free for reuse counts in neither
// figure. Linux keeps the peak of a process's resident set (VmHWM in
// /proc/self/status) and resets it to the present resident set when "5" is
// written to /proc/self/clear_refs. Where that reset is refused, the peak is
// the one getrusage keeps, which covers the process's whole life so far.
#pragma once

namespace pavex::bench {

class ResidentPeak {
 public:
  // Hands the heap's free memory back and resets the peak to the present
  // resident set where the system allows it.
  ResidentPeak();

  // The resident set when the peak was reset, and the peak since, in MiB.
  double startMegabytes() const { return startMegabytes_; }
  double peakMegabytes() const;
  // Whether the peak covers only the time since the constructor.
  bool sinceStart() const { return reset_; }

 private:
  double startMegabytes_ = 0;
  bool reset_ = false;
};

}  // namespace pavex::bench
