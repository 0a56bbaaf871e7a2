// Ctrl-C during a search, for the life of an InterruptWatch.
//
// SIGINT is taken by a thread of the watch's own (sigwait), not by a signal
// handler, so that what it does need not be async-signal-safe. The first
// Ctrl-C only sets interrupted(): the search notices it between two values
// and stops through the component's cancelSearching, and the command then
// prints what was found with the mark of an incomplete result. A second
// Ctrl-C, for a search that does not come back (a statement that runs long
// before its first row), calls ON_SECOND on the watch's thread, which is to
// write out what was found and the mark, and ends the process at once with
// status 130.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace pavex::host {

class InterruptWatch {
 public:
  // Blocks SIGINT in the calling thread (threads it starts later inherit
  // that) and starts the watching thread. ON_SECOND must be safe to call
  // while the calling thread is anywhere in the search.
  explicit InterruptWatch(std::function<void()> onSecond);
  // Stops watching (a Ctrl-C still pending counts as one) and unblocks
  // SIGINT again.
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether Ctrl-C was pressed since the watch began.
  bool interrupted() const { return interrupts_.load() > 0; }

 private:
  void watch();

  std::function<void()> onSecond_;
  sigset_t previous_;
  std::atomic<int> interrupts_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace pavex::host
