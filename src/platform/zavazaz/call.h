// The frame of one component operation (odbc_GetDbsFlag to
// odbc_RollbackTrans): traces the call before anything else, counts it for
// the fault injector, finds its handles and records its outcome as the last
// error of its connection. The trace hook may itself call the library, so
// handles are looked up after it has run.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "globals.h"

namespace zavazaz {

class Call {
 public:
  // An operation on connection HDBC (0 for none).
  Call(int32_t hdbc, const char* operation, std::initializer_list<zvz_TraceArg> args)
      : Call(hdbc, 0, operation, args) {}
  // An operation on statement HSTMT; the statement's connection is traced.
  static Call onStatement(int32_t hstmt, const char* operation,
                          std::initializer_list<zvz_TraceArg> args) {
    const StatementEntry* statement = globals().handles.statement(hstmt);
    return Call(statement ? statement->hdbc : 0, hstmt, operation, args);
  }

  // True when the fault injector makes this call fail.
  bool injectedFault() const { return injected_; }

  // nullptr when the handle is unknown.
  ConnectionEntry* connection() const { return globals().handles.connection(hdbc_); }
  StatementEntry* statement() const {
    StatementEntry* statement = globals().handles.statement(hstmt_);
    return statement && statement->hdbc == hdbc_ ? statement : nullptr;
  }

  // Records REASON (UTF-8) as the connection's last error, of kind FAILURE;
  // returns false.
  bool fail(std::string_view reason, Failure failure = Failure::kFailed) const;
  // Records the outcome of STATUS; returns whether it is ok.
  bool check(const Status& status) const {
    if (!status.isOk()) return fail(status.message(), status.failure());
    if (ConnectionEntry* entry = connection()) entry->lastError.clear();
    return true;
  }

 private:
  // Inline, like the rest of the frame: every value a search reads passes
  // through one.
  Call(int32_t hdbc, int32_t hstmt, const char* operation, std::initializer_list<zvz_TraceArg> args)
      : hdbc_(hdbc), hstmt_(hstmt) {
    Globals& g = globals();
    g.tracer.trace(hdbc, operation, args);
    injected_ = g.faults.nextCallFails();
    if (injected_ && g.faults.lastWasConflict()) fail("injected conflict", Failure::kConflict);
    if (injected_ && !g.faults.lastWasConflict()) fail("injected fault");
  }

  int32_t hdbc_;
  int32_t hstmt_;
  bool injected_;
};

}  // namespace zavazaz
