#include "odbc_bounded_reads.h"

#include <algorithm>
#include <array>
#include <string>

#include "odbc_handle.h"

namespace zavazaz {
namespace {

// psqlODBC's connection attributes of its declare/fetch mode.
constexpr SQLINTEGER kPgUseDeclareFetch = 65539;
constexpr SQLINTEGER kPgFetch = 65541;

bool isPsqlOdbc(SQLHDBC dbc) {
  std::array<SQLWCHAR, 128> name{};
  SQLSMALLINT bytes = 0;
  if (!succeeded(SQLGetInfoW(dbc, SQL_DRIVER_NAME, name.data(), sizeof(name), &bytes))) {
    return false;
  }
  return utf8FromWide(name.data(), std::char_traits<SQLWCHAR>::length(name.data()))
      .starts_with("psqlodbc");
}

bool readAttribute(SQLHDBC dbc, SQLINTEGER attribute, SQLINTEGER* value) {
  return succeeded(SQLGetConnectAttrW(dbc, attribute, value, SQL_IS_INTEGER, nullptr));
}

}  // namespace

BoundedReads BoundedReads::forConnection(SQLHDBC dbc) {
  BoundedReads reads;
  SQLINTEGER declareFetch = 0;
  SQLINTEGER fetchRows = 0;
  if (isPsqlOdbc(dbc) && readAttribute(dbc, kPgUseDeclareFetch, &declareFetch) &&
      declareFetch != 0 && readAttribute(dbc, kPgFetch, &fetchRows)) {
    reads.pieceRows_ = static_cast<SQLULEN>(std::max<SQLINTEGER>(fetchRows, 1));
  }
  return reads;
}

}  // namespace zavazaz
