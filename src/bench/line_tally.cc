/*
 * Cuts arriving text into lines and counts them by kind, without holding a whole line. take
 * gathers a line's head until it can be classified, and endLine counts the line and resets the
 * state for the next. finish must follow the last add, or a last line without its newline is not
 * counted.
 */
#include "bench/line_tally.h"

#include <algorithm>
#include <cstring>

namespace pavex::bench {

void LineTally::add(std::string_view text) {
  while (!text.empty()) {
    const void* newline = std::memchr(text.data(), '\n', text.size());
    if (!newline) {
      take(text);
      return;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - text.data());
    take(text.substr(0, length));
    endLine();
    text.remove_prefix(length + 1);
  }
}

void LineTally::finish() {
  if (inLine_) endLine();
}

void LineTally::take(std::string_view part) {
  if (part.empty()) return;
  inLine_ = true;
  if (!classified_) {
    const size_t room = std::min(part.size(), kHead - head_.size());
    head_.append(part.substr(0, room));
    part.remove_prefix(room);
    if (head_.size() < kHead) return;
    classifyLine();
  }
  if (keepingError_) {
    // A first error line of 512 bytes keeps 32 from the head and 368 here, 400 in all.
    firstError_.append(part.substr(0, kErrorText - std::min(kErrorText, firstError_.size())));
  }
}

void LineTally::classifyLine() {
  classified_ = true;
  kind_ = classify_(head_);
  // errorLines_ grows only in endLine, so it is still 0 while the first error line is read.
  if (kind_ == LineKind::kError && errorLines_ == 0) {
    keepingError_ = true;
    firstError_ = head_;
  }
}

void LineTally::endLine() {
  // Lines under 32 bytes, empty ones included, are classified here.
  if (!classified_) classifyLine();
  ++lines_;
  if (kind_ == LineKind::kValue) ++valueLines_;
  if (kind_ == LineKind::kError) ++errorLines_;
  head_.clear();
  inLine_ = classified_ = keepingError_ = false;
}

LineKind HostLineKind(std::string_view head) {
  if (head.starts_with("[\"event\",\"SearchInfo\",")) return LineKind::kValue;
  if (head.starts_with("[\"error\"")) return LineKind::kError;
  return LineKind::kOther;
}

LineKind TableLineKind(std::string_view head) {
  if (!head.starts_with("  ")) return LineKind::kOther;
  const size_t text = head.find_first_not_of(' ');
  if (text == std::string_view::npos) return LineKind::kOther;
  return head.substr(text).starts_with("记录") ? LineKind::kOther : LineKind::kValue;
}

}  // namespace pavex::bench
