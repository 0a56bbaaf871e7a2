// The component's calls into the database-access library, with UTF-16 text.
//
// Each function converts its text to the library's narrow form and calls the
// library operation of the same meaning once; results are the library's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zavazaz/zavazaz.h"

namespace pavex::dbaccess {

// What the last failure of a library call on a connection means.
enum class CallFailure {
  kNone,            // the last call succeeded
  kFailed,          // it failed; the connection is still usable
  kConnectionLost,  // the connection to the database is gone
  kConflict,        // another transaction at the same time stood in the way:
                    // the whole transaction may succeed when run again
};

struct Failure {
  CallFailure kind = CallFailure::kNone;
  std::u16string reason;  // "" for kNone

  bool failed() const { return kind != CallFailure::kNone; }
};

// A value of the current row as the library holds it, valid until the next
// library call on its statement or connection.
struct ValueView {
  bool wide = false;
  std::string_view utf8;      // unless wide
  std::u16string_view utf16;  // when wide
};

class Library {
 public:
  static std::int32_t dbsFlag();
  static std::int32_t useDatabase(std::int32_t hdbc, std::u16string_view name);
  // A query; a handle above 0 has rows to fetch and must be freed once.
  static std::int32_t execQuery(std::int32_t hdbc, std::u16string_view sql);
  static std::int32_t moveFirst(std::int32_t hstmt);
  static std::int32_t moveNext(std::int32_t hstmt);
  // The first row the way the database kind reads it: kind 2 takes it with
  // moveNext, every other kind with moveFirst. Nonzero: a row is current.
  static std::int32_t moveToFirstRow(std::int32_t hstmt, std::int32_t dbsKind);
  static std::int32_t getData(std::int32_t hstmt, std::int32_t column, char* buffer);
  // The same read, as the library holds the whole value (zvz_GetValueView):
  // UTF-8 whatever the locale's codeset, or UTF-16. Empty when it gives 0.
  static std::int32_t getValueView(std::int32_t hstmt, std::int32_t column, ValueView* view);
  static std::int32_t freeStatement(std::int32_t hstmt);
  // A statement without rows, in the open transaction.
  static std::int32_t execStatement(std::int32_t hdbc, std::u16string_view sql);
  static std::int32_t maxNo(std::int32_t hdbc, std::u16string_view column,
                            std::u16string_view table);
  static std::int32_t beginTransaction(std::int32_t hdbc);
  static std::int32_t commitTransaction(std::int32_t hdbc);
  static std::int32_t rollbackTransaction(std::int32_t hdbc);
  // Why the last call on the connection failed ("" when it did not).
  static std::u16string lastError(std::int32_t hdbc);
  // The last failure on the connection, read right after the call that
  // gave 0: kind kNone when that call succeeded (a move past the last row
  // included).
  static Failure lastFailure(std::int32_t hdbc);
};

// Owns a statement handle and frees it once, on every path out of a scope.
class [[nodiscard]] Statement {
 public:
  explicit Statement(std::int32_t hstmt = 0) : hstmt_(hstmt) {}
  ~Statement() { reset(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  std::int32_t handle() const { return hstmt_; }
  bool isOpen() const { return hstmt_ > 0; }
  // Frees the statement now (if open); later calls do nothing.
  void reset(std::int32_t hstmt = 0);
  // Gives up ownership without freeing.
  std::int32_t release();

 private:
  std::int32_t hstmt_;
};

// Inline: the component reads every value through it.
inline std::int32_t Library::getValueView(std::int32_t hstmt, std::int32_t column,
                                          ValueView* view) {
  zvz_ValueView held{};
  const std::int32_t result = zvz_GetValueView(hstmt, column, &held);
  const auto units = static_cast<std::size_t>(held.length);
  view->wide = held.encoding == ZVZ_VIEW_UTF16;
  if (view->wide) {
    view->utf8 = {};
    view->utf16 = std::u16string_view(static_cast<const char16_t*>(held.text), units);
  } else {
    view->utf8 = std::string_view(static_cast<const char*>(held.text), units);
    view->utf16 = {};
  }
  return result;
}

}  // namespace pavex::dbaccess
