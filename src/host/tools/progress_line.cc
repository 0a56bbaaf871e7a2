/*
 * Redraws a single terminal line and keeps the time and width of the last drawing. update() lets
 * due() hold back calls that come too soon; clear() uses the stored width to blank the line.
 */
#include "host/tools/progress_line.h"

#include <unistd.h>

#include <cassert>
#include <ostream>

#include "host/tools/display_width.h"

namespace pavex::host {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(500);

}  // namespace

ProgressMode DecidedMode(ProgressMode mode, int fd) {
  if (mode != ProgressMode::kAuto) return mode;
  return isatty(fd) ? ProgressMode::kAlways : ProgressMode::kNever;
}

ProgressLine::ProgressLine(std::ostream& out, ProgressMode mode, Clock::time_point start)
    : out_(out), shown_(mode == ProgressMode::kAlways), last_(start) {
  assert(mode != ProgressMode::kAuto);
}

bool ProgressLine::due(Clock::time_point now) const { return shown_ && now - last_ >= kInterval; }

void ProgressLine::update(std::string_view text, Clock::time_point now) {
  if (!due(now)) return;
  last_ = now;
  const int width = DisplayWidth(text);
  // Blanks cover what a longer earlier text left on the line.
  out_ << '\r' << Padded(text, width_) << std::flush;
  // The text's own width, not the padded one: 12 columns after 20 were drawn with eight blanks,
  // and clear() then covers 12.
  width_ = width;
}

void ProgressLine::clear() {
  if (width_ == 0) return;
  out_ << '\r' << std::string(static_cast<size_t>(width_), ' ') << '\r' << std::flush;
  width_ = 0;
}

}  // namespace pavex::host
