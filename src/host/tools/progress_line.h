// The progress line of a long search on standard error: one line, redrawn
// in place with a carriage return at most twice a second, and wiped before
// other output is written or the search ends. A run shorter than half a
// second shows nothing.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <string_view>

namespace pavex::host {

// When the progress line is shown.
enum class ProgressMode {
  kAuto,    // when standard error is a terminal
  kAlways,  // also into a file or a pipe
  kNever,
};

// MODE with kAuto decided for the file descriptor FD: kAlways or kNever.
ProgressMode DecidedMode(ProgressMode mode, int fd);

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Writes to OUT; MODE is kAlways or kNever (see DecidedMode); START is when
  // the run began.
  ProgressLine(std::ostream& out, ProgressMode mode, Clock::time_point start);

  // Whether the line is shown at all (kAlways).
  bool isShown() const { return shown_; }

  // Whether update() at NOW would draw: the line is shown, and at least half
  // a second passed since the run began or the line was last drawn.
  bool due(Clock::time_point now) const;

  // Shows TEXT in place of the line shown before, when due(NOW).
  void update(std::string_view text, Clock::time_point now);

  // Writes blanks over the line shown, if any, and returns to its beginning.
  void clear();

 private:
  std::ostream& out_;
  bool shown_;
  Clock::time_point last_;
  int width_ = 0;  // display width of the text on the line now
};

}  // namespace pavex::host
