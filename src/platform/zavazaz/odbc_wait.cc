#include "odbc_wait.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zavazaz {

// How often the calling thread asks the hook while a call runs.
constexpr std::chrono::milliseconds kPollInterval{5};

// One driver call on a helper thread, and the cancel of it. Shared by the
// threads and the caller; what it keeps is freed when the last of them
// lets go of it, that is after the call and the cancel have returned.
class PendingCall : public std::enable_shared_from_this<PendingCall> {
 public:
  ~PendingCall() {
    // The statement before its connection, a connection disconnected first.
    statement_ = OdbcHandle();
    if (dbc_.get()) (void)SQLDisconnect(dbc_.get());
  }

  void start(std::function<SQLRETURN()> call, CallThread& thread) {
    running_ = 1;
    thread.run([self = shared_from_this(), call = std::move(call)] {
      const SQLRETURN rc = call();
      self->finished(&rc);
    });
  }
  void cancel(SQLHSTMT statement, std::function<void()> fromBeside) {
    {
      const std::lock_guard lock(mutex_);
      ++running_;
    }
    std::thread([self = shared_from_this(), statement, fromBeside = std::move(fromBeside)] {
      (void)SQLCancel(statement);
      if (fromBeside) fromBeside();
      self->finished(nullptr);
    }).detach();
  }
  // Waits up to TIMEOUT for the call and its cancel; true when both have
  // returned, the call's result in *rc.
  bool waitFor(std::chrono::milliseconds timeout, SQLRETURN* rc) {
    std::unique_lock lock(mutex_);
    if (!done_.wait_for(lock, timeout, [&] { return running_ == 0; })) return false;
    *rc = rc_;
    return true;
  }
  void keep(OdbcHandle statement) {
    const std::lock_guard lock(mutex_);
    statement_ = std::move(statement);
  }
  void keep(OdbcHandle env, OdbcHandle dbc) {
    const std::lock_guard lock(mutex_);
    env_ = std::move(env);
    dbc_ = std::move(dbc);
  }

 private:
  void finished(const SQLRETURN* rc) {
    const std::lock_guard lock(mutex_);
    if (rc) rc_ = *rc;
    --running_;
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  int running_ = 0;
  SQLRETURN rc_ = SQL_ERROR;
  // Declared so that the statement goes first, the environment last.
  OdbcHandle env_;
  OdbcHandle dbc_;
  OdbcHandle statement_;
};

Status ServerWait::lostError() {
  return Status::error(
      "the connection is lost: the server did not end a cancelled statement in time");
}

Status ServerWait::call(OdbcHandle* statement, std::function<SQLRETURN()> call, SQLRETURN* rc,
                        Cancel cancel) {
  if (lost()) return lostError();
  if (!progress_ || !progress_->watching()) {
    *rc = call();
    return Status::ok();
  }
  return finish(statement, start(std::move(call)), rc, cancel);
}

std::shared_ptr<PendingCall> ServerWait::start(std::function<SQLRETURN()> call) {
  auto pending = std::make_shared<PendingCall>();
  pending->start(std::move(call), thread_);
  return pending;
}

Status ServerWait::finish(OdbcHandle* statement, const std::shared_ptr<PendingCall>& pending,
                          SQLRETURN* rc, Cancel cancel) {
  for (;;) {
    if (pending->waitFor(kPollInterval, rc)) return Status::ok();
    if (progress_ && progress_->watching() && progress_->interruptRequested()) break;
  }
  pending->cancel(statement->get(),
                  cancel == Cancel::kAlsoFromBeside ? fromBeside_ : std::function<void()>());
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    if (pending->waitFor(kPollInterval, rc)) return Status::error("interrupted");
    // The caller is stopping already; asking keeps its windows alive.
    (void)progress_->interruptRequested();
  }
  pending->keep(std::move(*statement));
  thread_.abandon();
  abandoned_ = pending;
  return lostError();
}

bool ServerWait::handOver(OdbcHandle* env, OdbcHandle* dbc) {
  if (!abandoned_) return false;
  abandoned_->keep(std::move(*env), std::move(*dbc));
  abandoned_.reset();
  return true;
}

}  // namespace zavazaz
