/*
 * Stores the open connections and statements in two maps and chooses their integer keys. A new key
 * is drawn from a counter until one is free in the map. Look-ups start in the header's inline
 * accessors and come here when the handle is not the one found last; the find functions then
 * remember what they found. A removal therefore has to forget the remembered entry, or the
 * accessors would return a dangling pointer.
 */
#include "handle_table.h"

#include <cassert>
#include <cstdint>
#include <limits>

namespace zavazaz {
namespace {

constexpr int32_t kLastHandle = std::numeric_limits<int32_t>::max();

// The next handle of RANGE from COUNTER that USED does not hold.
template <typename Map>
int32_t freshHandle(HandleCounter* counter, HandleRange range, const Map& used) {
  int32_t handle;
  // A counter that has started over can meet handles still open. With 1 and 2 open and the counter
  // back at 1, the result is 3.
  do {
    handle = counter->take(range);
  } while (used.contains(handle));
  return handle;
}

}  // namespace

int32_t HandleCounter::take(HandleRange range) {
  if (range == HandleRange::kComponent) {
    const int32_t handle = component_;
    // The wrap comes before the addition could overflow: 2147483647 is followed by 1, so 0 and
    // negative handles are not given.
    component_ = handle == kLastHandle ? 1 : handle + 1;
    return handle;
  }
  const int32_t handle = side_;
  side_ = handle == 1 ? kLastHandle : handle - 1;
  return handle;
}

HandleTable::~HandleTable() {
  lastStatement_ = {};
  lastConnection_ = {};
  statements_.clear();
  connections_.clear();
}

int32_t HandleTable::addConnection(std::unique_ptr<Connection> backend, HandleRange range) {
  const int32_t hdbc = freshHandle(&connectionCounter_, range, connections_);
  connections_.emplace(hdbc, ConnectionEntry{std::move(backend), range, std::string(), nullptr});
  return hdbc;
}

ConnectionEntry* HandleTable::findConnection(int32_t hdbc) {
  const auto it = connections_.find(hdbc);
  if (it == connections_.end()) return nullptr;
  lastConnection_ = {hdbc, &it->second};
  return &it->second;
}

void HandleTable::removeConnection(int32_t hdbc) {
  const auto it = connections_.find(hdbc);
  if (it == connections_.end()) return;
  // The remembered statement may be among those erased below, so it is forgotten whichever
  // connection it has.
  lastStatement_ = {};
  lastConnection_ = {};
  std::erase_if(statements_, [hdbc](const auto& entry) { return entry.second.hdbc == hdbc; });
  connections_.erase(it);
}

int32_t HandleTable::addStatement(int32_t hdbc, std::unique_ptr<Statement> backend) {
  const auto connection = connections_.find(hdbc);
  assert(connection != connections_.end());
  const int32_t hstmt = freshHandle(&statementCounter_, connection->second.range, statements_);
  statements_.emplace(hstmt, StatementEntry{hdbc, &connection->second, std::move(backend), false});
  return hstmt;
}

StatementEntry* HandleTable::findStatement(int32_t hstmt) {
  const auto it = statements_.find(hstmt);
  if (it == statements_.end()) return nullptr;
  lastStatement_ = {hstmt, &it->second};
  return &it->second;
}

bool HandleTable::removeStatement(int32_t hstmt) {
  if (hstmt == lastStatement_.handle) lastStatement_ = {};
  return statements_.erase(hstmt) > 0;
}

int32_t HandleTable::statementCount(int32_t hdbc) const {
  if (hdbc == 0) return static_cast<int32_t>(statements_.size());
  int32_t count = 0;
  for (const auto& [hstmt, entry] : statements_) {
    if (entry.hdbc == hdbc) ++count;
  }
  return count;
}

}  // namespace zavazaz
