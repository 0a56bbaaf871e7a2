// Driver calls that a caller's progress hook waits on (backend.h, Progress).
//
// While the hook watches, a call that may wait on the server (running a
// query) runs on a helper thread of the library, and the calling thread asks
// the hook every few milliseconds meanwhile: so the caller's windows stay
// alive, and every event, window message and call of the caller stays on
// the calling thread. When the hook asks for an interrupt, the statement is
// cancelled with SQLCancel (from another helper thread, since a driver may
// wait on the server for that too). A server that does not end the call
// within a grace time after the cancel is given up on: the call returns, the
// connection is lost for good (every later call fails at once), and the
// handles the driver still works with stay with the helper threads, which
// free them, and the connection's own once it is closed, when the driver
// returns at last.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <functional>
#include <memory>

#include "backend.h"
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

  // Whether a call was given up on: the connection cannot be used any more.
  bool lost() const { return abandoned_ != nullptr; }
  // The failure of every call on a lost connection.
  static Status lostError();

  // Makes the driver call CALL on STATEMENT, storing its result in *rc: at
  // once while nobody watches, else as above. CALL must own what it uses
  // (it may outlive the caller). Fails with "interrupted" when the hook
  // interrupted it (*rc is then the call's own result), and with
  // lostError() when it was given up on (STATEMENT is then emptied).
  [[nodiscard]] Status call(OdbcHandle* statement, std::function<SQLRETURN()> call, SQLRETURN* rc);

  // On closing the connection: when a call given up on still runs, it takes
  // ENV and DBC (disconnecting and freeing them when it returns) and the
  // result is true; else nothing changes.
  bool handOver(OdbcHandle* env, OdbcHandle* dbc);

 private:
  Progress* progress_ = nullptr;
  std::shared_ptr<PendingCall> abandoned_;
};

}  // namespace zavazaz
