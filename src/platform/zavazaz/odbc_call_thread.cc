#include "odbc_call_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zavazaz {

// What the thread and its owner share: the thread keeps it alive while it
// runs, so that a thread left to end by itself never outlives its state.
struct CallThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool ending = false;
  std::thread thread;

  void loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return ending || !jobs.empty(); });
      if (jobs.empty()) return;  // ending, with nothing left to run
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // what the job owns goes before the lock is taken again
      lock.lock();
    }
  }

  // Asks the thread to end once its jobs are run.
  void end() {
    const std::lock_guard lock(mutex);
    ending = true;
    wake.notify_one();
  }
};

CallThread::~CallThread() {
  if (!shared_) return;
  shared_->end();
  shared_->thread.join();
}

void CallThread::run(std::function<void()> job) {
  if (!shared_) {
    auto shared = std::make_shared<Shared>();
    shared->thread = std::thread([self = shared] { self->loop(); });
    shared_ = std::move(shared);
  }
  const std::lock_guard lock(shared_->mutex);
  shared_->jobs.push_back(std::move(job));
  shared_->wake.notify_one();
}

void CallThread::abandon() {
  if (!shared_) return;
  shared_->end();
  shared_->thread.detach();
  shared_.reset();
}

}  // namespace zavazaz
