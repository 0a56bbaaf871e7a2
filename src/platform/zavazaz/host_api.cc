// What a host needs around the component's operations. None of these calls
// is traced or counted by the fault injector.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "globals.h"
#include "guard.h"
#include "narrow_text.h"
#include "shown_target.h"
#include "zavazaz/zavazaz.h"

using zavazaz::globals;
using zavazaz::guarded;

namespace {

// Opens a connection to TARGET in MODE whose handles come from RANGE.
int32_t connectIn(zavazaz::HandleRange range, const char* target, zavazaz::OpenMode mode) {
  // An exception becomes 0, the same value that a refused target gives, so callers have one result
  // to test.
  return guarded(0, [&]() -> int32_t {
    zavazaz::Globals& g = globals();
    if (!target) {
      g.connectError = "no target";
      return 0;
    }
    std::unique_ptr<zavazaz::Connection> connection;
    const zavazaz::Status status = zavazaz::openConnection(target, mode, &connection);
    if (!status.isOk()) {
      // A driver's message may quote the connection string, password and all.
      g.connectError = zavazaz::narrowFromUtf8(
          zavazaz::withTargetShown(status.message(), zavazaz::utf8FromNarrow(target)));
      return 0;
    }
    // Emptied only once the connection is open, because zvz_LastFailure(0) takes an empty text to
    // mean that there was no failure.
    g.connectError.clear();
    return g.handles.addConnection(std::move(connection), range);
  });
}

int32_t columnType(zavazaz::ValueKind kind) {
  switch (kind) {
    case zavazaz::ValueKind::kNull:
      return ZVZ_COLUMN_NULL;
    case zavazaz::ValueKind::kInteger:
      return ZVZ_COLUMN_INTEGER;
    case zavazaz::ValueKind::kReal:
      return ZVZ_COLUMN_REAL;
    case zavazaz::ValueKind::kText:
      return ZVZ_COLUMN_TEXT;
  }
  // Reached by a kind that no case names; it is reported as text.
  return ZVZ_COLUMN_TEXT;
}

}  // namespace

extern "C" {

int32_t zvz_Connect(const char* target) {
  return connectIn(zavazaz::HandleRange::kComponent, target, zavazaz::OpenMode::kReadWrite);
}

int32_t zvz_ConnectMode(const char* target, int32_t mode) {
  switch (mode) {
    case ZVZ_MODE_READ_WRITE:
      return connectIn(zavazaz::HandleRange::kComponent, target, zavazaz::OpenMode::kReadWrite);
    case ZVZ_MODE_READ_ONLY:
      return connectIn(zavazaz::HandleRange::kComponent, target, zavazaz::OpenMode::kReadOnly);
    // Reported like a failed connect: 0 is returned and the reason is read with handle 0.
    default:
      globals().connectError = "unknown connection mode " + std::to_string(mode);
      return 0;
  }
}

int32_t zvz_ConnectSide(const char* target) {
  return connectIn(zavazaz::HandleRange::kSide, target, zavazaz::OpenMode::kReadWrite);
}

void zvz_Disconnect(int32_t hdbc) {
  guarded([&] {
    zavazaz::HandleTable& handles = globals().handles;
    const zavazaz::ConnectionEntry* entry = handles.connection(hdbc);
    // Inside its progress hook a query of the connection is still running.
    if (entry && entry->progress && entry->progress->inside()) return;
    handles.removeConnection(hdbc);
  });
}

void zvz_SetDbsFlag(int32_t kind) { globals().dbsFlag = kind; }

// The pointer leads into a string held by Globals or by the connection's entry. It is good only
// until that text changes or the connection is removed, so a host that needs it longer has to copy
// it.
const char* zvz_LastError(int32_t hdbc) {
  zavazaz::Globals& g = globals();
  if (hdbc == 0) return g.connectError.c_str();
  const zavazaz::ConnectionEntry* entry = g.handles.connection(hdbc);
  return entry ? entry->lastError.c_str() : "unknown connection handle";
}

int32_t zvz_LastFailure(int32_t hdbc) {
  zavazaz::Globals& g = globals();
  // A failed connect has no entry to keep a failure kind in, so only the general one can be told.
  if (hdbc == 0) return g.connectError.empty() ? ZVZ_FAILURE_NONE : ZVZ_FAILURE_FAILED;
  const zavazaz::ConnectionEntry* entry = g.handles.connection(hdbc);
  if (!entry) return ZVZ_FAILURE_FAILED;
  // The text is asked first because lastFailure keeps an old or default value when the last call
  // succeeded.
  if (entry->lastError.empty()) return ZVZ_FAILURE_NONE;
  switch (entry->lastFailure) {
    case zavazaz::Failure::kConnectionLost:
      return ZVZ_FAILURE_CONNECTION_LOST;
    case zavazaz::Failure::kConflict:
      return ZVZ_FAILURE_CONFLICT;
    case zavazaz::Failure::kFailed:
      break;
  }
  return ZVZ_FAILURE_FAILED;
}

// Returns the full length even when the buffer is too small. A shown text of 10 bytes with a size
// of 4 gives 3 bytes, a NUL and the result 10. A host can thus measure with size 0, then call
// again with the length plus 1.
int32_t zvz_ShownTarget(const char* target, char* buffer, int32_t size) {
  return guarded(0, [&]() -> int32_t {
    if (!target) return 0;
    const std::string shown =
        zavazaz::narrowFromUtf8(zavazaz::shownTarget(zavazaz::utf8FromNarrow(target)));
    if (buffer && size > 0) {
      const size_t copied = std::min(shown.size(), static_cast<size_t>(size - 1));
      std::memcpy(buffer, shown.data(), copied);
      buffer[copied] = '\0';
    }
    return static_cast<int32_t>(std::min<size_t>(shown.size(), INT32_MAX));
  });
}

int32_t zvz_OpenStatementCount(int32_t hdbc) { return globals().handles.statementCount(hdbc); }

int32_t zvz_ColumnCount(int32_t hstmt) {
  return guarded(0, [&]() -> int32_t {
    const zavazaz::StatementEntry* entry = globals().handles.statement(hstmt);
    return entry ? entry->backend->columnCount() : 0;
  });
}

int32_t zvz_ColumnType(int32_t hstmt, int32_t column) {
  return guarded(ZVZ_COLUMN_NULL, [&]() -> int32_t {
    const zavazaz::StatementEntry* entry = globals().handles.statement(hstmt);
    if (!entry) return ZVZ_COLUMN_NULL;
    zavazaz::Statement& statement = *entry->backend;
    // Columns count from 1: of two columns, 0 and 3 are refused here before kind() is asked. The
    // answer is then the same as for a stored NULL.
    if (!statement.hasRow() || column < 1 || column > statement.columnCount()) {
      return ZVZ_COLUMN_NULL;
    }
    return columnType(statement.kind(column));
  });
}

// Gives 1 when the request was carried out, and 0 for an unknown handle, for a call from inside
// the hook or when memory runs out. The ProgressHook is made once per connection; later calls only
// change the function and context it holds, also when FN is null.
int32_t zvz_SetProgressHook(int32_t hdbc, zvz_ProgressFn fn, void* context) {
  return guarded(0, [&]() -> int32_t {
    zavazaz::ConnectionEntry* entry = globals().handles.connection(hdbc);
    if (!entry) return 0;
    if (!entry->progress) {
      if (!fn) return 1;  // nothing to remove
      entry->progress = std::make_unique<zavazaz::ProgressHook>(hdbc);
      // The backend gets a plain pointer while the entry keeps ownership, so the object must not
      // be replaced later.
      entry->backend->setProgress(entry->progress.get());
    }
    if (entry->progress->inside()) return 0;
    entry->progress->set(fn, context);
    return 1;
  });
}

void zvz_SetTrace(zvz_TraceFn fn, void* context) { globals().tracer.set(fn, context); }

}  // extern "C"
