// The lines of a command's output, counted as the text arrives in pieces of
// any size: how many of them carry a found value, and the first one that
// tells of an error. The bench checks every output run with it, so that a
// command that failed while exiting with status 0 is never taken for a fast
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pavex::bench {

enum class LineKind {
  kValue,  // a line that prints a found value
  kError,  // a line that tells of a failure
  kOther,
};

// Tells a line's kind from its first LineTally::kHead bytes (the whole line,
// without its newline, when it is shorter).
using LineClassifier = LineKind (*)(std::string_view head);

class LineTally {
 public:
  static constexpr size_t kHead = 32;
  // How much of the first error line is kept for the message.
  static constexpr size_t kErrorText = 400;

  explicit LineTally(LineClassifier classify) : classify_(classify) {}

  // The next piece of the output.
  void add(std::string_view text);
  // The output ended: a last line without its newline counts too.
  void finish();

  std::int64_t lines() const { return lines_; }
  std::int64_t valueLines() const { return valueLines_; }
  std::int64_t errorLines() const { return errorLines_; }
  // The start of the first error line; "" when there was none.
  const std::string& firstError() const { return firstError_; }

 private:
  void take(std::string_view part);
  void classifyLine();
  void endLine();

  const LineClassifier classify_;
  std::string head_;     // the first bytes of the line being read
  bool inLine_ = false;  // some of its bytes have come
  bool classified_ = false;
  LineKind kind_ = LineKind::kOther;
  bool keepingError_ = false;  // the line is the first error line: kept on
  std::int64_t lines_ = 0, valueLines_ = 0, errorLines_ = 0;
  std::string firstError_;
};

// The kinds of `pavex host`'s lines: a SearchInfo event prints a value,
// ["error", ...] a failure.
LineKind HostLineKind(std::string_view head);
// The kinds of `pavex search`'s table: a value's line is indented, as is the
// heading of a system's table (记录 after the indent), which prints none.
LineKind TableLineKind(std::string_view head);

}  // namespace pavex::bench
