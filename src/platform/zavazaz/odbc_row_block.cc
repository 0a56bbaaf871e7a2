/*
 * Fetches query rows in blocks, using two sets of column buffers that trade places. bind() sizes
 * both sets from the columns' display widths; fetchCall() points the statement at the spare set
 * and returns the driver call, and once that has returned, takeFetched() swaps the sets so that
 * the cell readers see the new rows. The readers work on the current set only, and report a value
 * that may not have fitted as cut, for the caller to read with SQLGetData. The sets are shared
 * with the returned call, which can therefore run on another thread.
 */
#include "odbc_row_block.h"

#include <string.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "utf8_locale.h"

namespace zavazaz {
namespace {

bool setAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value) {
  return succeeded(SQLSetStmtAttrW(statement, attribute, value, 0));
}

SQLPOINTER number(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

// Whether SQLGetData reads a bound column of a row of a block.
bool readsBlocksByColumn(SQLHDBC dbc) {
  // Both abilities are needed because a cut value is read again with SQLGetData, from a bound
  // column and from a row inside a block.
  SQLUINTEGER extensions = 0;
  if (!succeeded(
          SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr))) {
    return false;
  }
  return (extensions & SQL_GD_BLOCK) != 0 && (extensions & SQL_GD_BOUND) != 0;
}

}  // namespace

bool OdbcRowBlock::bind(SQLHDBC dbc, SQLHSTMT statement, int32_t columns, BoundText form,
                        size_t maxBytes) {
  // Fresh buffers: a fetch given up on may still hold the ones before.
  buffers_ = std::make_shared<Buffers>();
  spare_ = std::make_shared<Buffers>();
  form_ = form;
  if (columns < 1 || !readsBlocksByColumn(dbc)) return false;
  std::vector<size_t> bytes(static_cast<size_t>(columns));
  size_t rowBytes = 0;
  for (int32_t column = 1; column <= columns; ++column) {
    SQLLEN characters = 0;
    // One column of unknown or too great width rules out the whole block. Nothing has been bound
    // yet and both sets are still empty, so bound() is false.
    if (!succeeded(SQLColAttributeW(statement, static_cast<SQLUSMALLINT>(column),
                                    SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &characters)) ||
        characters <= 0 || characters > kMaxCharacters) {
      return false;
    }
    // A character takes two UTF-16 units or four bytes of UTF-8 at most;
    // then the driver's NUL.
    bytes[column - 1] = form == BoundText::kWide
                            ? (static_cast<size_t>(characters) * 2 + 1) * sizeof(SQLWCHAR)
                            : static_cast<size_t>(characters) * 4 + 1;
    rowBytes += bytes[column - 1] + sizeof(SQLLEN);
  }
  // With 8-byte indicators, one wide column of 10 characters takes 42 + 8 = 50 bytes a row; 1 MiB
  // would hold 20971 rows, so kMaxRows limits it to 1000. At 4000 characters a row takes 16010
  // bytes, which gives 65 rows. A row larger than maxBytes still gets a block of one.
  const size_t rows = std::clamp<size_t>(maxBytes / rowBytes, 1, kMaxRows);
  cType_ = form == BoundText::kWide ? SQL_C_WCHAR : SQL_C_CHAR;
  for (Buffers* set : {buffers_.get(), spare_.get()}) {
    set->status.assign(rows, SQL_ROW_NOROW);
    set->columns.resize(static_cast<size_t>(columns));
    for (int32_t column = 1; column <= columns; ++column) {
      Column& c = set->columns[column - 1];
      c.bytes = bytes[column - 1];
      c.buffer.reset(new unsigned char[c.bytes * rows]);
      c.indicators.assign(rows, 0);
    }
  }
  const bool ok = setAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, number(SQL_BIND_BY_COLUMN)) &&
                  setAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, number(rows)) &&
                  bindTo(statement, *spare_);
  if (!ok) unbind(statement);
  return ok;
}

bool OdbcRowBlock::bindTo(SQLHSTMT statement, Buffers& buffers) const {
  // Stops at the first failure, which can leave the statement pointing partly at the old set; the
  // caller must not fetch then.
  bool ok = setAttribute(statement, SQL_ATTR_ROW_STATUS_PTR, buffers.status.data()) &&
            setAttribute(statement, SQL_ATTR_ROWS_FETCHED_PTR, &buffers.rowsFetched);
  for (size_t column = 1; ok && column <= buffers.columns.size(); ++column) {
    Column& c = buffers.columns[column - 1];
    ok = succeeded(SQLBindCol(statement, static_cast<SQLUSMALLINT>(column), cType_, c.buffer.get(),
                              static_cast<SQLLEN>(c.bytes), c.indicators.data()));
  }
  return ok;
}

void OdbcRowBlock::unbind(SQLHSTMT statement) {
  (void)SQLFreeStmt(statement, SQL_UNBIND);
  (void)setAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, number(1));
  (void)setAttribute(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr);
  (void)setAttribute(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr);
  // Dropped only after the statement has let go of their addresses.
  buffers_ = std::make_shared<Buffers>();
  spare_ = std::make_shared<Buffers>();
}

std::function<SQLRETURN()> OdbcRowBlock::fetchCall(SQLHSTMT statement, SQLSMALLINT orientation) {
  // A call that writes no count then leaves zero rows, not the count of the block this set held
  // before.
  spare_->rowsFetched = 0;
  // The block read before stays in the other buffers.
  if (buffers_->columns.size() == spare_->columns.size() && !bindTo(statement, *spare_)) {
    // The failure comes out when the call is made, so the caller handles it like a failed fetch.
    return [] { return SQLRETURN{SQL_ERROR}; };
  }
  // Captures copies and not the block itself; the statement handle must stay valid until the call
  // has returned.
  return [statement, orientation, form = form_, buffers = spare_] {
    std::optional<Utf8ThreadLocale> utf8;  // on whichever thread makes the call
    if (form == BoundText::kUtf8) utf8.emplace();
    return SQLFetchScroll(statement, orientation, 0);
  };
}

bool OdbcRowBlock::anyCut() const {
  for (const Column& c : buffers_->columns) {
    for (size_t row = 0; row < buffers_->rowsFetched; ++row) {
      // Indicators count bytes without the NUL. In a wide slot of 42 bytes, 38 passes and 40
      // counts as cut, the limit wideCell() applies too. SQL_NULL_DATA is negative and passes.
      const SQLLEN indicator = c.indicators[row];
      if (indicator == SQL_NO_TOTAL ||
          (indicator > 0 && static_cast<size_t>(indicator) + sizeof(SQLWCHAR) >= c.bytes)) {
        return true;
      }
    }
  }
  return false;
}

bool OdbcRowBlock::rowFailed(size_t row) const {
  const std::vector<SQLUSMALLINT>& status = buffers_->status;
  // Rows start out as SQL_ROW_NOROW, so one the driver never reported counts as failed. A row with
  // a mere warning, such as a cut value, stays readable.
  return status[row] == SQL_ROW_ERROR || status[row] == SQL_ROW_NOROW;
}

OdbcRowBlock::Cell OdbcRowBlock::utf8Cell(size_t row, int32_t column,
                                          std::string_view* utf8) const {
  const unsigned char* start = nullptr;
  const Column& c = buffers_->columns[static_cast<size_t>(column - 1)];
  if (const Cell held = indicated(c, row, &start); held != Cell::kText) return held;
  const auto* text = reinterpret_cast<const char*>(start);
  const size_t length = ::strnlen(text, c.bytes);
  // A text that fills its slot cannot be told from a cut one: of 41 bytes, 39 are accepted and 40
  // are not.
  if (length + 1 >= c.bytes) return Cell::kCut;
  *utf8 = std::string_view(text, length);
  return Cell::kText;
}

OdbcRowBlock::Cell OdbcRowBlock::wideCell(size_t row, int32_t column,
                                          std::u16string_view* wide) const {
  const unsigned char* start = nullptr;
  const Column& c = buffers_->columns[static_cast<size_t>(column - 1)];
  if (const Cell held = indicated(c, row, &start); held != Cell::kText) return held;
  const auto* text = reinterpret_cast<const char16_t*>(start);
  const size_t units = c.bytes / sizeof(SQLWCHAR);
  // length() has no bound and would run on into the next row, so a NUL must first be found within
  // this slot.
  const size_t length = std::char_traits<char16_t>::find(text, units, u'\0') != nullptr
                            ? std::char_traits<char16_t>::length(text)
                            : units;
  if (length + 1 >= units) return Cell::kCut;
  *wide = std::u16string_view(text, length);
  return Cell::kText;
}

OdbcRowBlock::Cell OdbcRowBlock::indicated(const Column& c, size_t row,
                                           const unsigned char** start) {
  const SQLLEN indicator = c.indicators[row];
  if (indicator == SQL_NULL_DATA) return Cell::kNull;
  // Catches only what the indicator proves too long; the callers then check the text's own length.
  if (indicator == SQL_NO_TOTAL || (indicator > 0 && static_cast<size_t>(indicator) >= c.bytes)) {
    return Cell::kCut;
  }
  // The value ends at the driver's NUL, whatever the indicator says (see
  // OdbcStatement::readValue); a buffer without one before its last place
  // may have been cut.
  *start = c.buffer.get() + row * c.bytes;
  return Cell::kText;
}

}  // namespace zavazaz
