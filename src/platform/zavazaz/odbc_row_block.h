// The rows of an ODBC query fetched a block at a time into buffers bound to
// its columns: one driver call per block instead of one per value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "odbc_handle.h"

namespace zavazaz {

// The form in which bound values come from the driver.
enum class BoundText {
  kWide,  // UTF-16 (SQL_C_WCHAR), which every driver converts to
  // Narrow text (SQL_C_CHAR), fetched with the thread in a UTF-8 locale (see
  // utf8_locale.h): for a driver that hands UTF-8 over as is, or converts it
  // to the thread's locale.
  kUtf8,
};

class OdbcRowBlock {
 public:
  // What a bound buffer holds of a value.
  enum class Cell {
    kNull,
    kText,
    kCut,  // the value did not fit: read it with SQLGetData instead
  };

  // Binds every one of the COLUMNS columns of the executed query STATEMENT
  // in FORM and sets its row array size, when the driver of DBC can read a
  // column of a row of a block with SQLGetData too and every column's text
  // has a known width of at most kMaxCharacters. False, with nothing bound,
  // otherwise: the caller then reads each value with SQLGetData.
  // Each of the block's two sets of buffers takes at most MAX_BYTES, and
  // holds up to kMaxRows rows.
  [[nodiscard]] bool bind(SQLHDBC dbc, SQLHSTMT statement, int32_t columns, BoundText form,
                          size_t maxBytes = kBlockBytes);
  // Unbinds the columns and sets the row array size back to one row.
  void unbind(SQLHSTMT statement);
  bool bound() const { return !buffers_->columns.empty(); }

  // The driver call that fetches the block ORIENTATION names
  // (SQL_FETCH_NEXT, SQL_FETCH_FIRST) into the spare buffers, giving the
  // driver's result; takeFetched() then makes them the block's, while the
  // block fetched before stays readable until then (so the next block can be
  // fetched while this one is read). It holds the buffers, so it may outlive
  // the block (a call that was given up on, see ServerWait) without the
  // driver writing into freed memory.
  std::function<SQLRETURN()> fetchCall(SQLHSTMT statement, SQLSMALLINT orientation);
  // After the call of fetchCall returned: its rows are the block's.
  void takeFetched() { std::swap(buffers_, spare_); }
  // Whether a value of the block did not fit its buffer (by the driver's
  // lengths): reading it needs the driver's cursor on its row.
  bool anyCut() const;
  // The rows a fetch gives at most.
  size_t capacity() const { return buffers_->status.size(); }
  // The rows the last fetch gave.
  size_t rows() const { return buffers_->rowsFetched; }
  // Whether ROW (0-based) of the block could not be read.
  bool rowFailed(size_t row) const;
  // REQUIRES: row < rows(), 1 <= column <= the columns bound, the block
  // bound in BoundText::kUtf8.
  // What the buffer of COLUMN holds in ROW; for kText, its text up to the
  // driver's NUL in *utf8: a view into the block's buffer, valid until the
  // next fetch or bind.
  Cell utf8Cell(size_t row, int32_t column, std::string_view* utf8) const;
  // REQUIRES: as for utf8Cell(), the block bound in BoundText::kWide.
  // The same for a block of wide text.
  Cell wideCell(size_t row, int32_t column, std::u16string_view* wide) const;

  // The widest text bound, in characters.
  static constexpr SQLLEN kMaxCharacters = 4000;
  // The bytes of a set of buffers unless told otherwise, and the rows a block
  // holds at most.
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  static constexpr size_t kMaxRows = 1000;

 private:
  struct Column {
    size_t bytes;  // per row, with room for the NUL
    // Left as allocated: the driver writes every row it fetches, and a row
    // is read only after.
    std::unique_ptr<unsigned char[]> buffer;
    std::vector<SQLLEN> indicators;
  };

  // What the buffer of C holds in ROW by its indicator: kText with *START
  // at the row's place in the buffer, where the driver's NUL ends the text.
  static Cell indicated(const Column& c, size_t row, const unsigned char** start);

  // What the driver writes into, bound to the statement.
  struct Buffers {
    std::vector<Column> columns;
    std::vector<SQLUSMALLINT> status;
    SQLULEN rowsFetched = 0;
  };

  // Points the statement's bindings at BUFFERS.
  bool bindTo(SQLHSTMT statement, Buffers& buffers) const;

  BoundText form_ = BoundText::kWide;
  SQLSMALLINT cType_ = SQL_C_WCHAR;
  std::shared_ptr<Buffers> buffers_ = std::make_shared<Buffers>();
  std::shared_ptr<Buffers> spare_ = std::make_shared<Buffers>();
};

}  // namespace zavazaz
