/*
 * Runs a call's frame while tracing or fault injection is on: the trace hook first, then the fault
 * countdown, then the handle look-ups, and last any injected failure.
 */
#include "call.h"

#include "narrow_text.h"

namespace zavazaz {

void Call::watch(Globals& g, int32_t hdbc, int32_t hstmt, const char* operation,
                 std::initializer_list<zvz_TraceArg> args) {
  g.tracer.trace(hdbc, operation, args);
  injected_ = g.faults.nextCallFails();
  connection_ = g.handles.connection(hdbc);
  StatementEntry* statement = hstmt != 0 ? g.handles.statement(hstmt) : nullptr;
  statement_ = statement && statement->hdbc == hdbc ? statement : nullptr;
  // Comes after the look-up because fail() stores the reason in connection_.
  if (injected_ && g.faults.lastWasConflict()) fail("injected conflict", Failure::kConflict);
  if (injected_ && !g.faults.lastWasConflict()) fail("injected fault");
}

bool Call::fail(std::string_view reason, Failure failure) const {
  if (connection_) {
    connection_->lastError = narrowFromUtf8(reason);
    connection_->lastFailure = failure;
  }
  return false;
}

}  // namespace zavazaz
