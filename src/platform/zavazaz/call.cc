#include "call.h"

#include "narrow_text.h"

namespace zavazaz {
namespace {

int32_t connectionOf(int32_t hstmt) {
  const StatementEntry* statement = globals().handles.statement(hstmt);
  return statement ? statement->hdbc : 0;
}

}  // namespace

Call::Call(int32_t hdbc, const char* operation, std::initializer_list<zvz_TraceArg> args)
    : Call(hdbc, 0, operation, args) {}

Call Call::onStatement(int32_t hstmt, const char* operation,
                       std::initializer_list<zvz_TraceArg> args) {
  return Call(connectionOf(hstmt), hstmt, operation, args);
}

Call::Call(int32_t hdbc, int32_t hstmt, const char* operation,
           std::initializer_list<zvz_TraceArg> args)
    : hdbc_(hdbc), hstmt_(hstmt) {
  Globals& g = globals();
  g.tracer.trace(hdbc, operation, args);
  injected_ = g.faults.nextCallFails();
  if (injected_) fail("injected fault");
}

ConnectionEntry* Call::connection() const { return globals().handles.connection(hdbc_); }

StatementEntry* Call::statement() const {
  StatementEntry* statement = globals().handles.statement(hstmt_);
  return statement && statement->hdbc == hdbc_ ? statement : nullptr;
}

bool Call::fail(std::string_view reason) const {
  if (ConnectionEntry* entry = connection()) entry->lastError = narrowFromUtf8(reason);
  return false;
}

bool Call::check(const Status& status) const {
  if (!status.isOk()) return fail(status.message());
  if (ConnectionEntry* entry = connection()) entry->lastError.clear();
  return true;
}

}  // namespace zavazaz
