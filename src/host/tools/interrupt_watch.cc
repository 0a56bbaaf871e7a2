#include "host/tools/interrupt_watch.h"

#include <pthread.h>
#include <unistd.h>

#include <ctime>

namespace pavex::host {
namespace {

// How often the watching thread looks whether it is to stop.
constexpr long kPollNanoseconds = 50'000'000;

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onSecond) : onSecond_(std::move(onSecond)) {
  const sigset_t set = InterruptSet();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  thread_ = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch() {
  stopping_.store(true);
  thread_.join();
  // A Ctrl-C that came after the thread's last look is taken here, so that
  // unblocking it does not end the process.
  const sigset_t set = InterruptSet();
  const timespec now = {0, 0};
  while (sigtimedwait(&set, nullptr, &now) == SIGINT) interrupts_.fetch_add(1);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InterruptWatch::watch() {
  const sigset_t set = InterruptSet();
  const timespec poll = {0, kPollNanoseconds};
  while (!stopping_.load()) {
    if (sigtimedwait(&set, nullptr, &poll) != SIGINT) continue;
    if (interrupts_.fetch_add(1) == 0) continue;
    if (onSecond_) onSecond_();
    _exit(130);
  }
}

}  // namespace pavex::host
