// The open connections and statements of the process, by handle.
//
// Handles are 32-bit, above 0, and counted up separately for connections and
// statements (so the first connection of a process is 1); a handle is not
// given again while it is open. Side connections, the host's own, and their
// statements take their handles from two more counts, down from INT32_MAX,
// so that they leave the numbering of the others as it is.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "backend.h"
#include "progress_hook.h"

namespace zavazaz {

// Where the handles of a connection and of its statements come from.
enum class HandleRange { kComponent, kSide };

// The handles of one kind (connections or statements) to try next: counted
// up from 1 in kComponent, down from INT32_MAX in kSide, each starting over
// at its other end.
class HandleCounter {
 public:
  // The next handle of RANGE to try.
  [[nodiscard]] int32_t take(HandleRange range);

 private:
  int32_t component_ = 1;
  int32_t side_ = std::numeric_limits<int32_t>::max();
};

struct ConnectionEntry {
  std::unique_ptr<Connection> backend;
  HandleRange range;
  std::string lastError;  // narrow text; "" after a call that succeeded
  // Made by the first zvz_SetProgressHook; the backend asks it from then on.
  std::unique_ptr<ProgressHook> progress;
  Failure lastFailure = Failure::kFailed;  // of the last failure, when lastError is not ""
};

struct StatementEntry {
  int32_t hdbc;  // the connection that opened it
  // The entry of HDBC: a connection's statements are removed before it.
  ConnectionEntry* connection;
  std::unique_ptr<Statement> backend;
  bool moving = false;  // inside a move, which its progress hook may see
};

class HandleTable {
 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  // Statements go before the connections they belong to.
  ~HandleTable();

  [[nodiscard]] int32_t addConnection(std::unique_ptr<Connection> backend, HandleRange range);
  // nullptr for an unknown handle. Valid until the connection is removed.
  // The handle looked up last is answered without a search: a search run asks
  // for the same statement and connection several times per value.
  ConnectionEntry* connection(int32_t hdbc) {
    if (hdbc != lastConnection_.handle || hdbc == 0) return findConnection(hdbc);
    return lastConnection_.entry;
  }
  // Closes the connection and its statements first. Unknown handles are ignored.
  void removeConnection(int32_t hdbc);

  // REQUIRES: HDBC is open. The handle comes from the range of HDBC.
  [[nodiscard]] int32_t addStatement(int32_t hdbc, std::unique_ptr<Statement> backend);
  // nullptr for an unknown handle. Valid until the statement is removed.
  StatementEntry* statement(int32_t hstmt) {
    if (hstmt != lastStatement_.handle || hstmt == 0) return findStatement(hstmt);
    return lastStatement_.entry;
  }
  // Returns whether there was such a statement.
  bool removeStatement(int32_t hstmt);

  // The statements open on HDBC, or on every connection for 0.
  int32_t statementCount(int32_t hdbc) const;

 private:
  // The last handle found and its entry (handle 0: none). An entry's address
  // stays while it is in its map, so only its removal forgets it.
  template <typename Entry>
  struct LastFound {
    int32_t handle = 0;
    Entry* entry = nullptr;
  };

  ConnectionEntry* findConnection(int32_t hdbc);
  StatementEntry* findStatement(int32_t hstmt);

  std::unordered_map<int32_t, ConnectionEntry> connections_;
  std::unordered_map<int32_t, StatementEntry> statements_;
  HandleCounter connectionCounter_;
  HandleCounter statementCounter_;
  LastFound<ConnectionEntry> lastConnection_;
  LastFound<StatementEntry> lastStatement_;
};

}  // namespace zavazaz
