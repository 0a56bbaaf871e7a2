// The operations a component uses. Each one: the call frame (trace, fault
// injector, handles), its argument checks, then the backend.
#include <cstring>
#include <limits>
#include <string>

#include "call.h"
#include "guard.h"
#include "identifier.h"
#include "narrow_text.h"
#include "pavex/text/text.h"
#include "zavazaz/zavazaz.h"

using zavazaz::Call;
using zavazaz::guarded;
using zavazaz::numberArg;
using zavazaz::textArg;

namespace {

// The backend of the call's connection, or nullptr (the call then fails).
zavazaz::Connection* backendOf(const Call& call) {
  if (call.injectedFault()) return nullptr;
  zavazaz::ConnectionEntry* entry = call.connection();
  return entry ? entry->backend.get() : nullptr;
}

// The progress hook of the call's connection, asked while the call lives.
zavazaz::ProgressHook* progressOf(const Call& call) {
  zavazaz::ConnectionEntry* entry = call.connection();
  return entry ? entry->progress.get() : nullptr;
}

zavazaz::Statement* backendOfStatement(const Call& call) {
  if (call.injectedFault()) return nullptr;
  zavazaz::StatementEntry* entry = call.statement();
  return entry ? entry->backend.get() : nullptr;
}

// Records why a read of COLUMN found no value; returns false.
bool failRead(const Call& call, zavazaz::Statement::Held held, int32_t column) {
  if (held == zavazaz::Statement::Held::kNoRow) return call.fail("no current row");
  return call.fail("no column " + std::to_string(column));
}

// The statement whose current row has a column COLUMN, or nullptr once the
// call has failed, saying why.
zavazaz::Statement* readableStatement(const Call& call, int32_t column) {
  zavazaz::Statement* statement = backendOfStatement(call);
  if (!statement) return nullptr;
  if (!statement->hasRow()) {
    failRead(call, zavazaz::Statement::Held::kNoRow, column);
    return nullptr;
  }
  if (column < 1 || column > statement->columnCount()) {
    failRead(call, zavazaz::Statement::Held::kNoColumn, column);
    return nullptr;
  }
  return statement;
}

using Move = zavazaz::Status (zavazaz::Statement::*)(zavazaz::Row*);

int32_t move(int32_t hstmt, const char* operation, Move how) {
  return guarded(0, [&]() -> int32_t {
    const Call call = Call::onStatement(hstmt, operation, {});
    zavazaz::Statement* statement = backendOfStatement(call);
    if (!statement) return 0;
    const zavazaz::ProgressHook::Watch watch(progressOf(call));
    zavazaz::StatementEntry* entry = call.statement();
    entry->moving = true;
    zavazaz::Row row = zavazaz::Row::kNone;
    const zavazaz::Status status = (statement->*how)(&row);
    entry->moving = false;
    if (!call.check(status)) return 0;
    return row == zavazaz::Row::kCurrent ? 1 : 0;
  });
}

using Transaction = zavazaz::Status (zavazaz::Connection::*)();

int32_t transaction(int32_t hdbc, const char* operation, Transaction how) {
  return guarded(0, [&]() -> int32_t {
    const Call call(hdbc, operation, {});
    zavazaz::Connection* connection = backendOf(call);
    if (!connection) return 0;
    return call.check((connection->*how)()) ? 1 : 0;
  });
}

}  // namespace

extern "C" {

int32_t odbc_GetDbsFlag(void) {
  return guarded(0, []() -> int32_t {
    const Call call(0, "odbc_GetDbsFlag", {});
    return call.injectedFault() ? 0 : zavazaz::globals().dbsFlag;
  });
}

int32_t sysUseDataBase(int32_t hdbc, const char* name) {
  return guarded(0, [&]() -> int32_t {
    const Call call(hdbc, "sysUseDataBase", {textArg(name)});
    zavazaz::Connection* connection = backendOf(call);
    if (!connection) return 0;
    if (!name || !zavazaz::isPlainIdentifier(name)) return call.fail("not a database name");
    return call.check(connection->selectDatabase(name)) ? 1 : 0;
  });
}

int32_t ExecSQL(int32_t hdbc, const char* sql) {
  return guarded(0, [&]() -> int32_t {
    const Call call(hdbc, "ExecSQL", {textArg(sql)});
    zavazaz::Connection* connection = backendOf(call);
    if (!connection) return 0;
    if (!sql) return call.fail("no SQL text");
    std::unique_ptr<zavazaz::Statement> statement;
    const zavazaz::ProgressHook::Watch watch(progressOf(call));
    if (!call.check(connection->query(zavazaz::utf8FromNarrow(sql), &statement))) return 0;
    return zavazaz::globals().handles.addStatement(hdbc, std::move(statement));
  });
}

int32_t sysBufferTableMoveFrist(int32_t hstmt) {
  return move(hstmt, "sysBufferTableMoveFrist", &zavazaz::Statement::moveFirst);
}

int32_t sysBufferTableMoveNext(int32_t hstmt) {
  return move(hstmt, "sysBufferTableMoveNext", &zavazaz::Statement::moveNext);
}

int32_t sysBufferTableGetData(int32_t hstmt, int32_t column, char* buffer) {
  return guarded(0, [&]() -> int32_t {
    const Call call = Call::onStatement(hstmt, "sysBufferTableGetData", {numberArg(column)});
    if (!buffer) return call.fail("no buffer");
    zavazaz::Statement* statement = readableStatement(call, column);
    if (!statement) {
      buffer[0] = '\0';
      return 0;
    }
    // The value is read where the backend holds it and handed out as it is
    // where narrow text is UTF-8: nothing is copied or allocated on the way.
    std::string_view value;
    (void)statement->textView(column, &value);  // NULL reads as ""
    std::string converted;
    const std::string_view narrow =
        pavex::text::narrowIsUtf8() ? std::string_view(value)
                                    : std::string_view(converted = zavazaz::narrowFromUtf8(value));
    // The capacity is strlen(buffer) + 1, but only as much of the buffer is
    // measured as the value needs: a buffer of 1024 blanks is not read whole
    // for a value of twenty bytes.
    const size_t room = ::strnlen(buffer, narrow.size() + 1);
    const size_t length = zavazaz::fittingLength(narrow, room);
    if (length > 0) std::memcpy(buffer, narrow.data(), length);  // a NULL's view has no data
    buffer[length] = '\0';
    return call.succeeded() ? 1 : 0;
  });
}

}  // extern "C"

namespace {

// zvz_GetValueView with the whole frame: traced, counted, every failure
// recorded.
[[gnu::noinline]] int32_t framedValueView(int32_t hstmt, int32_t column, zvz_ValueView* view) {
  return guarded(0, [&]() -> int32_t {
    // The read that sysBufferTableGetData makes, and traced as such.
    const Call call = Call::onStatement(hstmt, "sysBufferTableGetData", {numberArg(column)});
    if (!view) return call.fail("no view");
    *view = zvz_ValueView{"", 0, ZVZ_VIEW_UTF8};
    zavazaz::Statement* statement = backendOfStatement(call);
    if (!statement) return 0;
    zavazaz::Statement::HeldText held;
    const zavazaz::Statement::Held found = statement->view(column, &held);
    if (found != zavazaz::Statement::Held::kValue) [[unlikely]] {
      return failRead(call, found, column);
    }
    const size_t units = held.wide ? held.utf16.size() : held.utf8.size();
    if (units > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      return call.fail("the value is longer than a view can tell");
    }
    if (units > 0) {
      view->text = held.wide ? static_cast<const void*>(held.utf16.data()) : held.utf8.data();
      view->length = static_cast<int32_t>(units);
      view->encoding = held.wide ? ZVZ_VIEW_UTF16 : ZVZ_VIEW_UTF8;
    }
    return call.succeeded() ? 1 : 0;
  });
}

}  // namespace

extern "C" {

int32_t zvz_GetValueView(int32_t hstmt, int32_t column, zvz_ValueView* view) {
  // Most reads are neither traced nor counted, and find a value held as
  // UTF-8: they take only what they need of the frame, the statement's
  // look-up and the clearing of the last error. Every other read takes the
  // whole frame from the start.
  const int32_t read = guarded(-1, [&]() -> int32_t {
    zavazaz::Globals& g = zavazaz::globals();
    if (g.watched() || !view) [[unlikely]]
      return -1;
    const zavazaz::StatementEntry* entry = g.handles.statement(hstmt);
    if (!entry) [[unlikely]]
      return -1;
    const std::string_view held = entry->backend->heldUtf8(column);
    if (!held.data() || held.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        [[unlikely]] {
      return -1;
    }
    *view = zvz_ValueView{held.empty() ? "" : held.data(), static_cast<int32_t>(held.size()),
                          ZVZ_VIEW_UTF8};
    entry->connection->lastError.clear();
    return 1;
  });
  if (read >= 0) [[likely]]
    return read;
  return framedValueView(hstmt, column, view);
}

int32_t odbc_FreeStmtHandle(int32_t hstmt) {
  return guarded(0, [&]() -> int32_t {
    const Call call = Call::onStatement(hstmt, "odbc_FreeStmtHandle", {});
    // Inside its progress hook the statement is still moving.
    if (call.statement() && call.statement()->moving) return call.fail("the statement is moving");
    // Even a failing free releases the statement: the caller can do nothing
    // more about it, and it must not stay open for the connection's life.
    const bool released = call.statement() && zavazaz::globals().handles.removeStatement(hstmt);
    if (call.injectedFault() || !released) return 0;
    return call.succeeded() ? 1 : 0;
  });
}

int32_t odbc_ExecSQL(int32_t hdbc, const char* sql) {
  return guarded(0, [&]() -> int32_t {
    const Call call(hdbc, "odbc_ExecSQL", {textArg(sql)});
    zavazaz::Connection* connection = backendOf(call);
    if (!connection) return 0;
    if (!sql) return call.fail("no SQL text");
    return call.check(connection->execute(zavazaz::utf8FromNarrow(sql))) ? 1 : 0;
  });
}

int32_t odbc_GetMaxNo(int32_t hdbc, const char* column, const char* table) {
  return guarded(-1, [&]() -> int32_t {
    const Call call(hdbc, "odbc_GetMaxNo", {textArg(column), textArg(table)});
    zavazaz::Connection* connection = backendOf(call);
    if (!connection) return -1;
    if (!column || !table || !zavazaz::isPlainIdentifier(column) ||
        !zavazaz::isPlainIdentifier(table)) {
      call.fail("not a column and table name");
      return -1;
    }
    int64_t value = 0;
    if (!call.check(connection->maxNo(column, table, &value))) return -1;
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
      call.fail("the greatest number does not fit in 32 bits");
      return -1;
    }
    return static_cast<int32_t>(value);
  });
}

int32_t odbc_BeginTrans(int32_t hdbc) {
  return transaction(hdbc, "odbc_BeginTrans", &zavazaz::Connection::begin);
}

int32_t odbc_CommitTrans(int32_t hdbc) {
  return guarded(0, [&]() -> int32_t {
    const Call call(hdbc, "odbc_CommitTrans", {});
    zavazaz::ConnectionEntry* entry = call.connection();
    if (call.injectedFault()) {
      // As a lost connection would: the transaction is gone.
      if (entry) (void)entry->backend->rollback();
      return 0;
    }
    if (!entry) return 0;
    return call.check(entry->backend->commit()) ? 1 : 0;
  });
}

int32_t odbc_RollbackTrans(int32_t hdbc) {
  return transaction(hdbc, "odbc_RollbackTrans", &zavazaz::Connection::rollback);
}

}  // extern "C"
