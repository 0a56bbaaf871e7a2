#include "bench/output_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pavex::bench {
namespace {

// Room for a mebibyte in the pipe (where the system allows it), so that
// neither side waits on the other for every block it writes.
constexpr int kPipeBytes = 1 << 20;
constexpr size_t kReadBytes = 256 * 1024;

}  // namespace

OutputPipe::~OutputPipe() {
  closeWriteEnd();
  if (reader_.joinable()) reader_.join();
  if (readFd_ >= 0) ::close(readFd_);
}

bool OutputPipe::open(std::string* error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe for the output: ") + std::strerror(errno);
    return false;
  }
  readFd_ = fds[0];
  writeFd_ = fds[1];
  ::fcntl(writeFd_, F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe only costs time
  reader_ = std::thread([this] { drain(); });
  return true;
}

void OutputPipe::closeWriteEnd() {
  if (writeFd_ >= 0) ::close(writeFd_);
  writeFd_ = -1;
}

int OutputPipe::releaseWriteEnd() {
  const int fd = writeFd_;
  writeFd_ = -1;
  return fd;
}

const LineTally& OutputPipe::finish() {
  if (reader_.joinable()) reader_.join();
  return tally_;
}

void OutputPipe::drain() {
  std::vector<char> buffer(kReadBytes);
  for (;;) {
    const ssize_t got = ::read(readFd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    tally_.add(std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  tally_.finish();
}

}  // namespace pavex::bench
