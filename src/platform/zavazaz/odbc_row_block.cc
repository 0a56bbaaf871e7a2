#include "odbc_row_block.h"

#include <algorithm>

namespace zavazaz {
namespace {

// The bytes of the buffers of one block, and the rows a block holds at most.
constexpr size_t kBlockBytes = size_t{1} << 20;
constexpr size_t kMaxRows = 1000;

bool setAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value) {
  return succeeded(SQLSetStmtAttrW(statement, attribute, value, 0));
}

SQLPOINTER number(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

// Whether SQLGetData reads a bound column of a row of a block.
bool readsBlocksByColumn(SQLHDBC dbc) {
  SQLUINTEGER extensions = 0;
  if (!succeeded(
          SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr))) {
    return false;
  }
  return (extensions & SQL_GD_BLOCK) != 0 && (extensions & SQL_GD_BOUND) != 0;
}

}  // namespace

bool OdbcRowBlock::bind(SQLHDBC dbc, SQLHSTMT statement, int32_t columns) {
  columns_.clear();
  if (columns < 1 || !readsBlocksByColumn(dbc)) return false;
  std::vector<size_t> units(static_cast<size_t>(columns));
  size_t rowBytes = 0;
  for (int32_t column = 1; column <= columns; ++column) {
    SQLLEN characters = 0;
    if (!succeeded(SQLColAttributeW(statement, static_cast<SQLUSMALLINT>(column),
                                    SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &characters)) ||
        characters <= 0 || characters > kMaxCharacters) {
      return false;
    }
    // A character takes two UTF-16 units at most; then the driver's NUL.
    units[column - 1] = static_cast<size_t>(characters) * 2 + 1;
    rowBytes += units[column - 1] * sizeof(SQLWCHAR) + sizeof(SQLLEN);
  }
  const size_t rows = std::clamp<size_t>(kBlockBytes / rowBytes, 1, kMaxRows);
  status_.assign(rows, SQL_ROW_NOROW);
  rowsFetched_ = 0;
  bool ok = setAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, number(SQL_BIND_BY_COLUMN)) &&
            setAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, number(rows)) &&
            setAttribute(statement, SQL_ATTR_ROW_STATUS_PTR, status_.data()) &&
            setAttribute(statement, SQL_ATTR_ROWS_FETCHED_PTR, &rowsFetched_);
  columns_.resize(static_cast<size_t>(columns));
  for (int32_t column = 1; ok && column <= columns; ++column) {
    Column& c = columns_[column - 1];
    c.units = units[column - 1];
    c.text.assign(c.units * rows, 0);
    c.indicators.assign(rows, 0);
    ok = succeeded(SQLBindCol(statement, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR,
                              c.text.data(), static_cast<SQLLEN>(c.units * sizeof(SQLWCHAR)),
                              c.indicators.data()));
  }
  if (!ok) unbind(statement);
  return ok;
}

void OdbcRowBlock::unbind(SQLHSTMT statement) {
  (void)SQLFreeStmt(statement, SQL_UNBIND);
  (void)setAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, number(1));
  (void)setAttribute(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr);
  (void)setAttribute(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr);
  columns_.clear();
  rowsFetched_ = 0;
}

SQLRETURN OdbcRowBlock::fetch(SQLHSTMT statement, SQLSMALLINT orientation) {
  rowsFetched_ = 0;
  return SQLFetchScroll(statement, orientation, 0);
}

bool OdbcRowBlock::rowFailed(size_t row) const {
  return status_[row] == SQL_ROW_ERROR || status_[row] == SQL_ROW_NOROW;
}

OdbcRowBlock::Cell OdbcRowBlock::cell(size_t row, int32_t column, const SQLWCHAR** text,
                                      size_t* units) const {
  const Column& c = columns_[static_cast<size_t>(column - 1)];
  const SQLLEN indicator = c.indicators[row];
  if (indicator == SQL_NULL_DATA) return Cell::kNull;
  if (indicator == SQL_NO_TOTAL ||
      (indicator > 0 && static_cast<size_t>(indicator) >= c.units * sizeof(SQLWCHAR))) {
    return Cell::kCut;
  }
  // The value ends at the driver's NUL, whatever the indicator says (see
  // OdbcStatement::readValue); a buffer without one was filled to its end.
  const SQLWCHAR* start = c.text.data() + row * c.units;
  const SQLWCHAR* end = std::find(start, start + c.units, SQLWCHAR{0});
  if (end >= start + c.units - 1) return Cell::kCut;
  *text = start;
  *units = static_cast<size_t>(end - start);
  return Cell::kText;
}

}  // namespace zavazaz
