/*
 * Collects text in a buffer under a mutex and writes it to a file descriptor in blocks, or at once
 * to a terminal. The first write error is kept: later appends are dropped and flush() returns
 * false.
 */
#include "host/tools/search_output.h"

#include <unistd.h>

#include <cerrno>

#include "host/tools/locale_text.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

constexpr size_t kBlock = 64 * 1024;

}  // namespace

SearchOutput::SearchOutput(int fd, OutputEncoding encoding)
    : fd_(fd),
      encoding_(encoding == OutputEncoding::kLocale && !text::narrowIsUtf8()
                    ? OutputEncoding::kLocale
                    : OutputEncoding::kUtf8),
      toTerminal_(::isatty(fd) == 1) {
  buffer_.reserve(kBlock + kBlock / 4);
}

void SearchOutput::append(std::string_view text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (error_ != 0) return;
  buffer_.append(text);
  if (buffer_.size() >= kBlock || toTerminal_) writeBuffer();
}

bool SearchOutput::flush() {
  const std::lock_guard<std::mutex> lock(mutex_);
  writeBuffer();
  return error_ == 0;
}

int SearchOutput::writeError() const { return error_.load(std::memory_order_relaxed); }

// Runs with mutex_ held by append() or flush().
void SearchOutput::writeBuffer() {
  // A block holds whole texts, so that no character is cut in two here.
  if (encoding_ == OutputEncoding::kLocale && !buffer_.empty()) buffer_ = ToLocale(buffer_);
  std::string_view rest = buffer_;
  while (!rest.empty() && error_ == 0) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    // A signal can end write() before a byte is taken; that is no failure, so try again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      break;
    }
    // write() may take only a part: of 100 bytes with 60 written, the last 40 go round again.
    rest.remove_prefix(static_cast<size_t>(written));
  }
  buffer_.clear();
}

}  // namespace pavex::host
