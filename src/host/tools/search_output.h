// The standard output of `pavex search`: the text is gathered in a buffer
// and written in blocks of 64 KiB (a search of millions of values makes a
// few hundred writes, not millions), and a write that fails is remembered,
// so that the command reports it and exits with status 1 (`>/dev/full`).
//
// Thread-safe: the interrupt watcher's thread may flush while the search
// runs (see interrupt_watch.h).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace pavex::host {

// How the output's text is encoded.
enum class OutputEncoding {
  kUtf8,    // as it comes (the machine-readable formats: always UTF-8)
  kLocale,  // in the codeset of the locale (the text a person reads)
};

class SearchOutput {
 public:
  // Writes to the file descriptor FD, which it does not close; to a
  // terminal each text as it is appended, elsewhere in blocks.
  SearchOutput(int fd, OutputEncoding encoding);
  SearchOutput(const SearchOutput&) = delete;
  SearchOutput& operator=(const SearchOutput&) = delete;

  // Appends TEXT (UTF-8), written out once a block has gathered. After a
  // failed write, nothing more is written.
  void append(std::string_view text);

  // Writes out everything appended so far. False when a write failed (this
  // one or an earlier one).
  [[nodiscard]] bool flush();

  // The errno of the first write that failed; 0 when none did.
  int writeError() const;

 private:
  // Writes out the buffer; REQUIRES: mutex_ held.
  void writeBuffer();

  const int fd_;
  const OutputEncoding encoding_;
  const bool toTerminal_;
  mutable std::mutex mutex_;
  std::string buffer_;
  // Set under the mutex; read without it, as a search asks after each value.
  std::atomic<int> error_{0};
};

}  // namespace pavex::host
