// ODBC handles owned the C++ way, their diagnostics as a Status, and the
// wide text (UTF-16) in which the ODBC backend talks to every driver.
//
// The backend calls the wide ("W") functions only: the driver manager and
// the driver then convert between UTF-16 and the server's encoding
// themselves, whatever the process's locale, so that no narrow text of a
// locale ever reaches a driver.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

#include "status.h"

namespace zavazaz {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's SQLWCHAR is UTF-16");

using WideText = std::basic_string<SQLWCHAR>;

// Texts go to a driver NUL-terminated, as SQL_NTS, never with their length:
// MariaDB's driver (Connector/ODBC 3.1) reads past the end of a text given
// by length when it holds characters beyond ASCII. The library's texts come
// from NUL-terminated narrow text, so none holds a NUL of its own.

WideText wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(const SQLWCHAR* text, size_t length);

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// What a failure did beyond its own call: a transaction that the server
// rolled back by itself (SQLSTATE class 40: a deadlock, a serialization
// failure) takes the whole open transaction; a lost connection (class 08)
// takes it too, and every later call on the connection fails as lost.
enum class Damage { kNone, kTransactionLost, kConnectionLost };

// The text of a diagnostic record without the tags in brackets that drivers
// and the driver manager put before it ("[ma-3.1.15][10.11.19-MariaDB]",
// "[unixODBC][Driver Manager]"): they name software versions, not the
// reason, and would make every message change with an upgrade. TEXT itself
// when it holds nothing else.
std::string_view withoutDriverTags(std::string_view text);

// One environment, connection or statement handle, freed when it goes.
// (A connection handle must be disconnected by its owner first.)
class OdbcHandle {
 public:
  OdbcHandle() = default;
  ~OdbcHandle();
  OdbcHandle(OdbcHandle&& other) noexcept;
  OdbcHandle& operator=(OdbcHandle&& other) noexcept;
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;

  // Allocates a handle of TYPE under PARENT (SQL_NULL_HANDLE for an
  // environment) into *handle.
  [[nodiscard]] static Status allocate(SQLSMALLINT type, SQLHANDLE parent, OdbcHandle* handle);

  SQLHANDLE get() const { return handle_; }

  // The outcome of the call on this handle that returned RC: ok when it
  // succeeded (SQL_NO_DATA too), else the failure of WHAT with the
  // handle's diagnostic records ("[SQLSTATE] message", without driver
  // tags), of kind Failure::kConnectionLost when a record is of SQLSTATE
  // class 08. A failure that
  // takes the transaction is noted in *DAMAGE (when given); nothing else
  // changes it.
  [[nodiscard]] Status check(SQLRETURN rc, std::string_view what, Damage* damage = nullptr) const;

 private:
  OdbcHandle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
  void reset();

  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = nullptr;
};

}  // namespace zavazaz
