// Driver calls that a caller's progress hook waits on (backend.h, Progress).
//
// While the hook watches, a call that may wait on the server (running a
// query) runs on the connection's helper thread (odbc_call_thread.h), and
// the calling thread asks the hook every few milliseconds meanwhile: so the
// caller's windows stay alive, and every event, window message and call of
// the caller stays on the calling thread. When the hook asks for an
// interrupt, the statement is cancelled with SQLCancel (from another helper
// thread, since a driver may wait on the server for that too). A server
// that does not end the call within a grace time after the cancel is given
// up on: the call returns, the connection is lost for good (every later
// call fails at once), and the handles the driver still works with stay
// with the helper threads, which free them, and the connection's own once
// it is closed, when the driver returns at last.
//
// Where a driver's cancel does not reach a call (a fetch, for psqlODBC), the
// connection may give a second way to interrupt it, from another session;
// the call is given up on only when neither ended it. Either way the call
// returns only once the cancel has been sent, so that no cancel meets the
// connection's next statement.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <functional>
#include <memory>

#include "backend.h"
#include "odbc_call_thread.h"
#include "odbc_handle.h"
#include "status.h"

namespace zavazaz {

class PendingCall;

class ServerWait {
 public:
  // How long a cancelled call may take to end before it is given up on.
  static constexpr std::chrono::milliseconds kGrace{2000};

  ServerWait() = default;
  ServerWait(const ServerWait&) = delete;
  ServerWait& operator=(const ServerWait&) = delete;

  void setProgress(Progress* progress) { progress_ = progress; }
  // Whether a caller's hook watches the calls now.
  bool watching() const { return progress_ && progress_->watching(); }

  // How the calls may be interrupted besides SQLCancel: INTERRUPT is run on
  // a helper thread (it must own what it uses) for a call made with
  // Cancel::kAlsoFromBeside. Empty: SQLCancel alone.
  void setInterruptFromBeside(std::function<void()> interrupt) {
    fromBeside_ = std::move(interrupt);
  }

  // What interrupts a call once the hook asks for it.
  enum class Cancel {
    kDriver,          // SQLCancel on its statement
    kAlsoFromBeside,  // and the connection's interrupt from beside, if any
  };

  // Whether a call was given up on: the connection cannot be used any more.
  bool lost() const { return abandoned_ != nullptr; }
  // The failure of every call on a lost connection.
  static Status lostError();

  // Makes the driver call CALL on STATEMENT, storing its result in *rc: at
  // once while nobody watches, else as above. CALL must own what it uses
  // (it may outlive the caller). Fails with "interrupted" when the hook
  // interrupted it (*rc is then the call's own result), and with
  // lostError() when it was given up on (STATEMENT is then emptied).
  [[nodiscard]] Status call(OdbcHandle* statement, std::function<SQLRETURN()> call, SQLRETURN* rc,
                            Cancel cancel = Cancel::kDriver);

  // The same in two steps, for a call made ahead of need: start() begins
  // CALL on a helper thread at once, whether the hook watches or not;
  // finish() waits for it as call() does (asking the hook while it
  // watches, else simply waiting). REQUIRES: finish() once for each start().
  [[nodiscard]] std::shared_ptr<PendingCall> start(std::function<SQLRETURN()> call);
  [[nodiscard]] Status finish(OdbcHandle* statement, const std::shared_ptr<PendingCall>& pending,
                              SQLRETURN* rc, Cancel cancel = Cancel::kDriver);

  // On closing the connection: when a call given up on still runs, it takes
  // ENV and DBC (disconnecting and freeing them when it returns) and the
  // result is true; else nothing changes.
  bool handOver(OdbcHandle* env, OdbcHandle* dbc);

 private:
  Progress* progress_ = nullptr;
  std::function<void()> fromBeside_;
  std::shared_ptr<PendingCall> abandoned_;
  CallThread thread_;  // the calls' helper thread, made at the first
};

}  // namespace zavazaz
