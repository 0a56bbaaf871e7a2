#include "odbc_bounded_reads.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "odbc_handle.h"

namespace zavazaz {
namespace {

// psqlODBC's connection attributes of its declare/fetch mode. The driver
// looks at them when it runs a query, so they can change between queries.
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

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isKey(std::string_view key, std::string_view lowerCase) {
  key = trimmed(key);
  return key.size() == lowerCase.size() &&
         std::equal(key.begin(), key.end(), lowerCase.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool setAttribute(SQLHDBC dbc, SQLINTEGER attribute, SQLULEN value) {
  return succeeded(
      SQLSetConnectAttrW(dbc, attribute, reinterpret_cast<SQLPOINTER>(value), SQL_IS_INTEGER));
}

}  // namespace

bool BoundedReads::takeRequest(std::string_view connectionString, std::string* forDriver) {
  constexpr std::string_view kKey = "searchinpieces";
  forDriver->clear();
  bool requested = false;
  size_t at = 0;
  while (at < connectionString.size()) {
    // KEY=VALUE up to the next semicolon, a value in braces taken whole.
    const size_t equals = connectionString.find('=', at);
    size_t end = equals == std::string_view::npos ? connectionString.size() : equals + 1;
    if (end < connectionString.size() && connectionString[end] == '{') {
      end = connectionString.find('}', end);
      if (end == std::string_view::npos) end = connectionString.size();
    }
    end = std::min(connectionString.find(';', end), connectionString.size());
    const std::string_view attribute = connectionString.substr(at, end - at);
    if (equals != std::string_view::npos && equals < end &&
        isKey(connectionString.substr(at, equals - at), kKey)) {
      requested = trimmed(connectionString.substr(equals + 1, end - equals - 1)) == "1";
    } else {
      forDriver->append(attribute);
      if (end < connectionString.size()) forDriver->push_back(';');
    }
    at = end + 1;
  }
  return requested;
}

BoundedReads BoundedReads::forConnection(SQLHDBC dbc, bool requested) {
  BoundedReads reads;
  SQLINTEGER declareFetch = 0;
  SQLINTEGER fetchRows = 0;
  if (!isPsqlOdbc(dbc) || !readAttribute(dbc, kPgUseDeclareFetch, &declareFetch)) return reads;
  if (declareFetch != 0) {
    if (readAttribute(dbc, kPgFetch, &fetchRows)) {
      reads.pieceRows_ = static_cast<SQLULEN>(std::max<SQLINTEGER>(fetchRows, 1));
    }
    return reads;
  }
  if (!requested) return reads;
  // The rows a piece matter only while the mode is on, which it is for the
  // watched queries alone.
  reads.onRequest_ = setAttribute(dbc, kPgFetch, kWatchedPieceRows) &&
                     readAttribute(dbc, kPgFetch, &fetchRows) &&
                     static_cast<SQLULEN>(fetchRows) == kWatchedPieceRows;
  return reads;
}

BoundedReads::InPieces::InPieces(SQLHDBC dbc)
    : dbc_(dbc), on_(setAttribute(dbc, kPgUseDeclareFetch, 1)) {}

BoundedReads::InPieces::~InPieces() {
  if (on_ && dbc_) (void)setAttribute(dbc_, kPgUseDeclareFetch, 0);
}

}  // namespace zavazaz
