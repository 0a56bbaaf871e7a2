/*
 * Forwards calls to the C database library and keeps no state of its own: text goes out through
 * toNarrow, and error text comes back through fromNarrow. A caller runs a query, gives the handle
 * to a Statement, moves to a row and reads its columns. After a call that gave 0 it asks
 * lastFailure, before another call on the connection changes the answer.
 */
#include "dbaccess/library.h"

#include "dbaccess/names.h"
#include "pavex/text/text.h"
#include "zavazaz/zavazaz.h"

namespace pavex::dbaccess {

using text::toNarrow;

std::int32_t Library::dbsFlag() { return odbc_GetDbsFlag(); }

std::int32_t Library::useDatabase(std::int32_t hdbc, std::u16string_view name) {
  // The narrow copy is a temporary that lives until the call returns, so the pointer is valid only
  // during the call.
  return sysUseDataBase(hdbc, toNarrow(name).c_str());
}

std::int32_t Library::execQuery(std::int32_t hdbc, std::u16string_view sql) {
  return ExecSQL(hdbc, toNarrow(sql).c_str());
}

std::int32_t Library::moveFirst(std::int32_t hstmt) { return sysBufferTableMoveFrist(hstmt); }

std::int32_t Library::moveNext(std::int32_t hstmt) { return sysBufferTableMoveNext(hstmt); }

std::int32_t Library::moveToFirstRow(std::int32_t hstmt, std::int32_t dbsKind) {
  return dbsKind == kDbsKindWithoutSelection ? moveNext(hstmt) : moveFirst(hstmt);
}

std::int32_t Library::getData(std::int32_t hstmt, std::int32_t column, char* buffer) {
  return sysBufferTableGetData(hstmt, column, buffer);
}

std::int32_t Library::freeStatement(std::int32_t hstmt) { return odbc_FreeStmtHandle(hstmt); }

std::int32_t Library::execStatement(std::int32_t hdbc, std::u16string_view sql) {
  return odbc_ExecSQL(hdbc, toNarrow(sql).c_str());
}

std::int32_t Library::maxNo(std::int32_t hdbc, std::u16string_view column,
                            std::u16string_view table) {
  return odbc_GetMaxNo(hdbc, toNarrow(column).c_str(), toNarrow(table).c_str());
}

std::int32_t Library::beginTransaction(std::int32_t hdbc) { return odbc_BeginTrans(hdbc); }

std::int32_t Library::commitTransaction(std::int32_t hdbc) { return odbc_CommitTrans(hdbc); }

std::int32_t Library::rollbackTransaction(std::int32_t hdbc) { return odbc_RollbackTrans(hdbc); }

std::u16string Library::lastError(std::int32_t hdbc) {
  const char* reason = zvz_LastError(hdbc);
  // A null reason becomes the empty string.
  return reason ? text::fromNarrow(reason) : std::u16string();
}

Failure Library::lastFailure(std::int32_t hdbc) {
  switch (zvz_LastFailure(hdbc)) {
    case ZVZ_FAILURE_NONE:
      return Failure{};
    case ZVZ_FAILURE_CONNECTION_LOST:
      return Failure{CallFailure::kConnectionLost, lastError(hdbc)};
    case ZVZ_FAILURE_CONFLICT:
      return Failure{CallFailure::kConflict, lastError(hdbc)};
    // A code not listed above also counts as a plain failure, never as success.
    default:
      return Failure{CallFailure::kFailed, lastError(hdbc)};
  }
}

void Statement::reset(std::int32_t hstmt) {
  // The old handle is freed only after the argument was evaluated, so in reset(execQuery(...)) the
  // new query runs while the old statement is still open.
  if (hstmt_ > 0) Library::freeStatement(hstmt_);
  hstmt_ = hstmt;
}

std::int32_t Statement::release() {
  const std::int32_t h = hstmt_;
  // With 0 held, the destructor's reset frees nothing.
  hstmt_ = 0;
  return h;
}

}  // namespace pavex::dbaccess
