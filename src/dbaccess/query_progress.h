// A caller's part in a query that waits on the database: the library asks it
// at short intervals whether the query goes on (zvz_SetProgressHook).
#pragma once

#include <cstdint>

namespace pavex::dbaccess {

class QueryListener {
 public:
  // Asked on the calling thread while a query or a move waits on the
  // database; false interrupts it (the call then gives 0, as with no rows).
  virtual bool queryGoesOn() = 0;

 protected:
  ~QueryListener() = default;
};

// While it lives, the queries and moves of connection HDBC ask LISTENER;
// nothing else of the connection does. Made inside another listener's call
// on the same connection it listens to nothing (such calls are not asked).
class [[nodiscard]] WatchedQuery {
 public:
  WatchedQuery(std::int32_t hdbc, QueryListener& listener);
  ~WatchedQuery();
  WatchedQuery(const WatchedQuery&) = delete;
  WatchedQuery& operator=(const WatchedQuery&) = delete;

 private:
  std::int32_t hdbc_;
  bool installed_;
};

}  // namespace pavex::dbaccess
