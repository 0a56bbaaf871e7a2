// The frame of one component operation (odbc_GetDbsFlag to
// odbc_RollbackTrans): traces the call before anything else, counts it for
// the fault injector, finds its handles and records its outcome as the last
// error of its connection. The trace hook may itself call the library, so
// handles are looked up after it has run, once: nothing a call does while it
// runs removes its connection (zvz_Disconnect is no operation of the frame,
// and is refused from inside a progress hook).
//
// Every value a search reads passes through one, so the frame is inline, and
// while no trace hook is set and the fault injector is not armed it is only
// the look-up of the handles.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "globals.h"

namespace zavazaz {

class Call {
 public:
  // An operation on connection HDBC (0 for none).
  Call(int32_t hdbc, const char* operation, std::initializer_list<zvz_TraceArg> args) {
    Globals& g = globals();
    if (g.watched()) [[unlikely]] {
      watch(g, hdbc, 0, operation, args);
      return;
    }
    connection_ = g.handles.connection(hdbc);
  }
  // An operation on statement HSTMT; the statement's connection is traced.
  static Call onStatement(int32_t hstmt, const char* operation,
                          std::initializer_list<zvz_TraceArg> args) {
    Globals& g = globals();
    StatementEntry* statement = g.handles.statement(hstmt);
    if (g.watched()) [[unlikely]] {
      return Call(g, statement ? statement->hdbc : 0, hstmt, operation, args);
    }
    return statement ? Call(statement, statement->connection) : Call(nullptr, nullptr);
  }

  // True when the fault injector makes this call fail.
  bool injectedFault() const { return injected_; }

  // nullptr when the handle is unknown.
  ConnectionEntry* connection() const { return connection_; }
  // nullptr when the handle is unknown. Valid until the call removes it.
  StatementEntry* statement() const { return statement_; }

  // Records REASON (UTF-8) as the connection's last error, of kind FAILURE;
  // returns false.
  bool fail(std::string_view reason, Failure failure = Failure::kFailed) const;
  // Records the outcome of STATUS; returns whether it is ok.
  bool check(const Status& status) const {
    if (!status.isOk()) return fail(status.message(), status.failure());
    return succeeded();
  }
  // Records a success; returns true.
  bool succeeded() const {
    if (connection_) connection_->lastError.clear();
    return true;
  }

 private:
  Call(StatementEntry* statement, ConnectionEntry* connection)
      : connection_(connection), statement_(statement) {}
  Call(Globals& g, int32_t hdbc, int32_t hstmt, const char* operation,
       std::initializer_list<zvz_TraceArg> args) {
    watch(g, hdbc, hstmt, operation, args);
  }

  // The frame with the trace hook or the fault injector at work: traces,
  // counts, then looks the handles up.
  void watch(Globals& g, int32_t hdbc, int32_t hstmt, const char* operation,
             std::initializer_list<zvz_TraceArg> args);

  ConnectionEntry* connection_ = nullptr;
  StatementEntry* statement_ = nullptr;
  bool injected_ = false;
};

}  // namespace zavazaz
