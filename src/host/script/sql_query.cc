#include "host/script/sql_query.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/script/library_text.h"
#include "zavazaz/zavazaz.h"

namespace pavex::host {
namespace {

// sysBufferTableGetData cuts a value at a character boundary within the
// capacity of the buffer, so a value may be cut short by up to this many
// bytes less than the capacity (a character of four bytes, less one).
constexpr std::size_t kCutSlack = 3;
constexpr std::size_t kFirstCapacity = 1024;

std::string LibraryError(std::int32_t hdbc) { return FromLibraryText(zvz_LastError(hdbc)); }

// The text of a column of the current row, whatever its length: read again
// into a larger buffer while it may have been cut.
std::string ColumnText(std::int32_t hstmt, std::int32_t column) {
  for (std::size_t capacity = kFirstCapacity;; capacity *= 4) {
    std::string buffer(capacity, ' ');
    sysBufferTableGetData(hstmt, column, buffer.data());
    const std::size_t length = std::strlen(buffer.c_str());
    if (length + kCutSlack < capacity) {
      buffer.resize(length);
      return buffer;
    }
  }
}

nlohmann::ordered_json ColumnValue(std::int32_t hstmt, std::int32_t column) {
  const std::int32_t type = zvz_ColumnType(hstmt, column);
  if (type == ZVZ_COLUMN_NULL) return nullptr;
  const std::string text = ColumnText(hstmt, column);
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  if (type == ZVZ_COLUMN_INTEGER) {
    const long long integer = std::strtoll(begin, &end, 10);
    if (errno == 0 && end != begin && *end == '\0') return integer;
  } else if (type == ZVZ_COLUMN_REAL) {
    const double real = std::strtod(begin, &end);
    if (errno == 0 && end != begin && *end == '\0') return real;
  }
  // Text, or a number the library wrote in a form not read back here.
  return FromLibraryText(text);
}

Outcome FetchRows(std::int32_t hdbc, std::int32_t hstmt) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  const std::int32_t columns = zvz_ColumnCount(hstmt);
  while (sysBufferTableMoveNext(hstmt) != 0) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    for (std::int32_t column = 1; column <= columns; ++column) {
      row.push_back(ColumnValue(hstmt, column));
    }
    rows.push_back(std::move(row));
  }
  // The move that found no row failed, or the rows came to their end.
  if (std::string error = LibraryError(hdbc); !error.empty()) {
    return Outcome::failed("sql: " + error);
  }
  return Outcome::done(std::move(rows));
}

}  // namespace

bool IsQuery(std::string_view statement) {
  const std::size_t start = statement.find_first_not_of(" \t\r\n\f\v(");
  if (start == std::string_view::npos) return false;
  std::size_t end = start;
  while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end]))) {
    ++end;
  }
  std::string word(statement.substr(start, end - start));
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "SELECT" || word == "WITH" || word == "VALUES";
}

Outcome RunSql(std::int32_t hdbc, std::string_view database, std::string_view statement) {
  if (sysUseDataBase(hdbc, ToLibraryText(database).c_str()) == 0) {
    return Outcome::failed("sql: " + LibraryError(hdbc));
  }
  const std::string sql = ToLibraryText(statement);
  if (!IsQuery(statement)) {
    if (odbc_ExecSQL(hdbc, sql.c_str()) == 0) return Outcome::failed("sql: " + LibraryError(hdbc));
    return Outcome::done();
  }
  const std::int32_t hstmt = ExecSQL(hdbc, sql.c_str());
  if (hstmt <= 0) return Outcome::failed("sql: " + LibraryError(hdbc));
  Outcome outcome = FetchRows(hdbc, hstmt);
  odbc_FreeStmtHandle(hstmt);
  return outcome;
}

}  // namespace pavex::host
