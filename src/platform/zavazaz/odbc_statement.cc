#include "odbc_statement.h"

#include <array>
#include <cassert>
#include <utility>

#include "odbc_bounded_reads.h"
#include "pavex/text/text.h"

namespace zavazaz {
namespace {

// One piece of a value, in UTF-16 code units with the driver's NUL.
constexpr size_t kPieceUnits = 2048;
// A value longer than this (in UTF-16 code units) is refused, not read.
constexpr size_t kMaxValueUnits = size_t{1} << 28;
// The bytes of a set of buffers of a cursor read in pieces: room for a whole
// piece of rows of eight columns of 255 characters.
constexpr size_t kPieceBlockBytes = size_t{8} << 20;
static_assert(BoundedReads::kWatchedPieceRows == OdbcRowBlock::kMaxRows);

Status allocateStatement(SQLHDBC dbc, OdbcHandle* statement) {
  if (Status status = OdbcHandle::allocate(SQL_HANDLE_STMT, dbc, statement); !status.isOk()) {
    return status;
  }
  // Statements reach the server as written: no ODBC escape sequences. A
  // driver that always scans them is no worse off.
  (void)SQLSetStmtAttrW(statement->get(), SQL_ATTR_NOSCAN,
                        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_NOSCAN_ON)), 0);
  return Status::ok();
}

std::string columnName(SQLUSMALLINT column) { return "reading column " + std::to_string(column); }

}  // namespace

void OpenCursors::remove(OdbcStatement* statement) { std::erase(open_, statement); }

void OpenCursors::settle() {
  // Each statement takes itself off the list as it closes.
  while (!open_.empty()) open_.back()->readRestAndClose();
}

OdbcStatement::OdbcStatement(SQLHDBC dbc, OdbcHandle statement, WideText sql, Damage* damage,
                             BoundText boundText, ServerWait* wait, PieceReads pieces)
    : dbc_(dbc),
      statement_(std::move(statement)),
      sql_(std::move(sql)),
      damage_(damage),
      boundText_(boundText),
      wait_(wait),
      pieceRows_(pieces.rows),
      cursors_(pieces.cursors) {}

OdbcStatement::~OdbcStatement() {
  dropAhead();
  if (listed_) cursors_->remove(this);
}

Status OdbcStatement::open(SQLHDBC dbc, std::string_view sql, Damage* damage,
                           std::unique_ptr<OdbcStatement>* statement, BoundText boundText,
                           ServerWait* wait, PieceReads pieces) {
  // Not even a handle on a connection given up on: the driver may still
  // hold it for the call given up on, and would keep this one waiting.
  if (wait && wait->lost()) return ServerWait::lostError();
  OdbcHandle handle;
  if (Status status = allocateStatement(dbc, &handle); !status.isOk()) return status;
  // A driver without static cursors gives another kind (execute() finds out).
  (void)SQLSetStmtAttrW(handle.get(), SQL_ATTR_CURSOR_TYPE,
                        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_CURSOR_STATIC)), 0);
  std::unique_ptr<OdbcStatement> opened(new OdbcStatement(dbc, std::move(handle), wideFromUtf8(sql),
                                                          damage, boundText, wait, pieces));
  if (Status status = opened->execute(); !status.isOk()) return status;
  *statement = std::move(opened);
  return Status::ok();
}

Status OdbcStatement::run(SQLHDBC dbc, std::string_view sql, Damage* damage) {
  OdbcHandle handle;
  if (Status status = allocateStatement(dbc, &handle); !status.isOk()) return status;
  WideText text = wideFromUtf8(sql);
  SQLRETURN rc = SQLExecDirectW(handle.get(), text.data(), SQL_NTS);
  if (Status status = handle.check(rc, "running the statement", damage); !status.isOk()) {
    return status;
  }
  // A failure in a later part of the text shows only in its own result.
  while (succeeded(rc = SQLMoreResults(handle.get()))) {
  }
  return handle.check(rc, "running the statement", damage);
}

Status OdbcStatement::readColumn(SQLHDBC dbc, std::string_view sql,
                                 std::vector<std::string>* values) {
  std::unique_ptr<OdbcStatement> statement;
  if (Status status = open(dbc, sql, nullptr, &statement); !status.isOk()) return status;
  if (statement->columnCount() < 1) return Status::error("the query gave no column");
  values->clear();
  for (;;) {
    Row row = Row::kNone;
    if (Status status = statement->moveNext(&row); !status.isOk()) return status;
    if (row == Row::kNone) return Status::ok();
    std::string value;
    (void)statement->text(1, &value);
    values->push_back(std::move(value));
  }
}

Status OdbcStatement::execute() {
  position_ = Position::kAfterLast;
  rowsRead_ = 0;
  row_.clear();
  restHeld_ = false;
  rest_.clear();
  restEnd_ = Status::ok();
  cursorClosed_ = false;
  SQLRETURN rc = SQL_ERROR;
  // The first run in pieces where the library asks for them; a run again
  // (back to the first row after the cursor was closed) reads whole.
  std::optional<BoundedReads::InPieces> inPieces;
  if (cursors_ && !ranBefore_) inPieces.emplace(dbc_);
  ranBefore_ = true;
  // The call may outlive the statement: it owns a copy of the text.
  Status waited = callDriver(
      [handle = statement_.get(), sql = sql_] {
        return SQLExecDirectW(handle, const_cast<SQLWCHAR*>(sql.data()), SQL_NTS);
      },
      "running the query", &rc);
  if (inPieces && wait_ && wait_->lost()) inPieces->abandon();
  const bool inCursor = inPieces && inPieces->on();
  inPieces.reset();
  if (!waited.isOk()) return waited;
  if (Status status = statement_.check(rc, "running the query", damage_); !status.isOk()) {
    return status;
  }
  if (inCursor) {
    pieceRows_ = BoundedReads::kWatchedPieceRows;
    cursors_->add(this);
    listed_ = true;
  } else if (cursors_) {
    pieceRows_ = 0;
  }
  SQLSMALLINT columns = 0;
  if (Status status = statement_.check(SQLNumResultCols(statement_.get(), &columns),
                                       "counting the columns", damage_);
      !status.isOk()) {
    return status;
  }
  columns_ = columns;
  types_.assign(static_cast<size_t>(columns), SQL_UNKNOWN_TYPE);
  for (SQLSMALLINT column = 1; column <= columns; ++column) {
    (void)SQLColAttributeW(statement_.get(), static_cast<SQLUSMALLINT>(column),
                           SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &types_[column - 1]);
  }
  SQLULEN cursor = SQL_CURSOR_FORWARD_ONLY;
  (void)SQLGetStmtAttrW(statement_.get(), SQL_ATTR_CURSOR_TYPE, &cursor, 0, nullptr);
  cursor_ = cursor == SQL_CURSOR_STATIC ? Cursor::kScrollable : Cursor::kForwardOnly;
  if (block_.bound()) block_.unbind(statement_.get());
  // A cursor's blocks are its pieces, read ahead: room for a piece's rows.
  (void)block_.bind(dbc_, statement_.get(), columns_, boundText_,
                    listed_ ? kPieceBlockBytes : OdbcRowBlock::kBlockBytes);  // else one by one
  position_ = Position::kBeforeFirst;
  return Status::ok();
}

Status OdbcStatement::callDriver(std::function<SQLRETURN()> call, const char* what, SQLRETURN* rc,
                                 ServerWait::Cancel cancel) {
  if (!wait_) {
    *rc = call();
    return Status::ok();
  }
  return noteInterrupted(wait_->call(&statement_, std::move(call), rc, cancel), rc, what);
}

Status OdbcStatement::noteInterrupted(Status waited, const SQLRETURN* rc, const char* what) {
  // What an interrupted call did to the transaction is noted all the same.
  if (!waited.isOk() && !wait_->lost()) (void)statement_.check(*rc, what, damage_);
  return waited;
}

Status OdbcStatement::fetchRows(std::function<SQLRETURN()> call, SQLSMALLINT orientation,
                                size_t rows, SQLRETURN* rc) {
  if (orientation != SQL_FETCH_NEXT) rowsRead_ = 0;
  const size_t first = rowsRead_;
  rowsRead_ += rows;
  // The driver holds the rows of its last read from the server; a fetch
  // that starts over, or whose rows (and the one after them) reach the end
  // of a piece, may read from the server.
  const bool mayWait =
      pieceRows_ > 0 && (orientation != SQL_FETCH_NEXT || first % pieceRows_ == 0 ||
                         first / pieceRows_ != rowsRead_ / pieceRows_);
  if (mayWait) {
    return callDriver(std::move(call), "fetching a row", rc, ServerWait::Cancel::kAlsoFromBeside);
  }
  *rc = call();
  return Status::ok();
}

Status OdbcStatement::moveFirst(Row* row) {
  *row = Row::kNone;
  if (wait_ && wait_->lost()) return ServerWait::lostError();
  if (position_ == Position::kBeforeFirst) return fetch(SQL_FETCH_NEXT, row);
  if (cursor_ == Cursor::kScrollable && !cursorClosed_) return fetch(SQL_FETCH_FIRST, row);
  // A forward-only cursor, or one closed already, starts over only by
  // running the query again.
  dropAhead();
  (void)SQLFreeStmt(statement_.get(), SQL_CLOSE);
  if (Status status = execute(); !status.isOk()) return status;
  return fetch(SQL_FETCH_NEXT, row);
}

Status OdbcStatement::moveNext(Row* row) {
  *row = Row::kNone;
  if (wait_ && wait_->lost()) return ServerWait::lostError();
  if (position_ == Position::kAfterLast) return Status::ok();  // never starts over
  return fetch(SQL_FETCH_NEXT, row);
}

Status OdbcStatement::fetch(SQLSMALLINT orientation, Row* row) {
  position_ = Position::kAfterLast;
  if (columns_ == 0) return Status::ok();  // a statement without rows
  if (restHeld_) return moveToHeldRow(row);
  if (block_.bound()) return fetchFromBlock(orientation, row);
  row_.clear();
  SQLRETURN rc = SQL_ERROR;
  if (Status waited = fetchRows([handle = statement_.get(),
                                 orientation] { return SQLFetchScroll(handle, orientation, 0); },
                                orientation, 1, &rc);
      !waited.isOk()) {
    return waited;
  }
  if (rc == SQL_NO_DATA) {
    closeOwnCursor();
    return Status::ok();
  }
  if (Status status = statement_.check(rc, "fetching a row", damage_); !status.isOk()) {
    return status;
  }
  if (Status status = readRow(); !status.isOk()) {
    row_.clear();
    return status;
  }
  position_ = Position::kOnRow;
  *row = Row::kCurrent;
  return Status::ok();
}

Status OdbcStatement::fetchFromBlock(SQLSMALLINT orientation, Row* row) {
  if (orientation == SQL_FETCH_NEXT && blockRow_ + 1 < block_.rows()) {
    ++blockRow_;
  } else {
    SQLRETURN rc = SQL_ERROR;
    if (ahead_ && orientation == SQL_FETCH_NEXT) {
      if (Status waited = finishAhead(&rc); !waited.isOk()) return waited;
    } else {
      dropAhead();
      if (Status waited = fetchRows(block_.fetchCall(statement_.get(), orientation), orientation,
                                    block_.capacity(), &rc);
          !waited.isOk()) {
        return waited;
      }
    }
    block_.takeFetched();
    if (rc == SQL_NO_DATA) {
      closeOwnCursor();
      return Status::ok();
    }
    if (Status status = statement_.check(rc, "fetching a row", damage_); !status.isOk()) {
      return status;
    }
    if (block_.rows() == 0) {
      closeOwnCursor();
      return Status::ok();
    }
    blockRow_ = 0;
    readAhead();
  }
  if (Status status = readRowOfBlock(blockRow_); !status.isOk()) return status;
  position_ = Position::kOnRow;
  *row = Row::kCurrent;
  return Status::ok();
}

void OdbcStatement::readAhead() {
  // Not where the connection string turned the driver's own mode on: such a
  // fetch may go to the server for a cursor the library does not close.
  const bool wholeOrOwnCursor = pieceRows_ == 0 || listed_;
  // A block shorter than the rowset was the result's last: nothing is ahead.
  const bool last = block_.rows() < block_.capacity();
  if (!wholeOrOwnCursor || last || !wait_ || wait_->lost() || block_.anyCut()) return;
  rowsRead_ += block_.capacity();
  ahead_ = wait_->start(block_.fetchCall(statement_.get(), SQL_FETCH_NEXT));
}

Status OdbcStatement::finishAhead(SQLRETURN* rc) {
  const std::shared_ptr<PendingCall> pending = std::move(ahead_);
  return noteInterrupted(
      wait_->finish(&statement_, pending, rc, ServerWait::Cancel::kAlsoFromBeside), rc,
      "fetching a row");
}

void OdbcStatement::dropAhead() {
  if (!ahead_) return;
  SQLRETURN rc = SQL_ERROR;
  (void)finishAhead(&rc);
}

Status OdbcStatement::moveToHeldRow(Row* row) {
  if (rest_.empty()) return std::exchange(restEnd_, Status::ok());
  row_ = std::move(rest_.front());
  rest_.pop_front();
  held_.assign(static_cast<size_t>(columns_), std::nullopt);
  position_ = Position::kOnRow;
  *row = Row::kCurrent;
  return Status::ok();
}

void OdbcStatement::closeOwnCursor() {
  if (!listed_) return;
  dropAhead();
  cursors_->remove(this);
  listed_ = false;
  cursorClosed_ = true;
  // Not while a call given up on may still use the statement.
  if (!wait_ || !wait_->lost()) (void)SQLFreeStmt(statement_.get(), SQL_CLOSE);
}

void OdbcStatement::readRestAndClose() {
  if (!listed_) return;
  // The current row keeps its values as UTF-8: the block is read on below.
  const Position was = position_;
  if (was == Position::kOnRow) {
    for (int32_t column = 1; column <= columns_; ++column) (void)utf8Of(column);
  }
  std::vector<std::optional<std::string>> current = std::move(row_);
  std::deque<std::vector<std::optional<std::string>>> rest;
  Status end = Status::ok();
  if (was != Position::kAfterLast) {
    for (;;) {
      Row next = Row::kNone;
      end = fetch(SQL_FETCH_NEXT, &next);
      if (!end.isOk() || next == Row::kNone) break;
      for (int32_t column = 1; column <= columns_; ++column) (void)utf8Of(column);
      rest.push_back(std::move(row_));
    }
  }
  closeOwnCursor();
  rest_ = std::move(rest);
  restEnd_ = std::move(end);
  restHeld_ = true;
  row_ = std::move(current);
  row_.resize(static_cast<size_t>(columns_));
  held_.assign(static_cast<size_t>(columns_), std::nullopt);
  position_ = was;
}

Status OdbcStatement::readRowOfBlock(size_t row) {
  if (block_.rowFailed(row)) return statement_.check(SQL_ERROR, "fetching a row", damage_);
  // The strings of the row before keep their storage for this row's texts.
  // Texts stay in the block until a caller asks for a copy.
  row_.resize(static_cast<size_t>(columns_));
  held_.assign(static_cast<size_t>(columns_), std::nullopt);
  const bool wide = boundText_ == BoundText::kWide;
  for (int32_t column = 1; column <= columns_; ++column) {
    std::optional<std::string>& value = row_[static_cast<size_t>(column - 1)];
    std::optional<HeldText>& held = held_[static_cast<size_t>(column - 1)];
    if (!value) value.emplace();
    held.emplace();
    held->wide = wide;
    switch (wide ? block_.wideCell(row, column, &held->utf16)
                 : block_.utf8Cell(row, column, &held->utf8)) {
      case OdbcRowBlock::Cell::kNull:
        value.reset();
        held.reset();
        break;
      case OdbcRowBlock::Cell::kText:
        break;
      case OdbcRowBlock::Cell::kCut: {
        held.reset();
        // The driver's cursor has moved on to the block fetched ahead.
        if (ahead_) return Status::error(columnName(column) + ": the value does not fit");
        // Read whole from the row, with the cursor placed on it.
        const SQLRETURN rc = SQLSetPos(statement_.get(), static_cast<SQLSETPOSIROW>(row + 1),
                                       SQL_POSITION, SQL_LOCK_NO_CHANGE);
        if (Status status = statement_.check(rc, columnName(column), damage_); !status.isOk()) {
          return status;
        }
        if (Status status = readValue(static_cast<SQLUSMALLINT>(column), &value); !status.isOk()) {
          return status;
        }
        break;
      }
    }
  }
  return Status::ok();
}

Status OdbcStatement::readRow() {
  row_.resize(static_cast<size_t>(columns_));
  held_.assign(static_cast<size_t>(columns_), std::nullopt);
  for (int32_t column = 1; column <= columns_; ++column) {
    if (Status status = readValue(static_cast<SQLUSMALLINT>(column), &row_[column - 1]);
        !status.isOk()) {
      return status;
    }
  }
  return Status::ok();
}

Status OdbcStatement::readValue(SQLUSMALLINT column, std::optional<std::string>* value) {
  WideText text;
  std::array<SQLWCHAR, kPieceUnits> piece;  // filled by the driver
  const size_t room = piece.size() - 1;     // the driver ends each piece with a NUL
  piece[room] = 0;
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(statement_.get(), column, SQL_C_WCHAR, piece.data(), sizeof(piece), &indicator);
    if (rc == SQL_NO_DATA) break;  // the last piece has been read
    if (Status status = statement_.check(rc, columnName(column), damage_); !status.isOk()) {
      return status;
    }
    if (indicator == SQL_NULL_DATA) {
      value->reset();
      return Status::ok();
    }
    // What the driver wrote ends with its NUL (stopping at piece[room]).
    // The indicator is no measure of it: it may be SQL_NO_TOTAL, and MariaDB's
    // driver (Connector/ODBC 3.1) gives too short a length for some texts,
    // "付款" for one. A NUL inside a value would end it at the library's
    // interface all the same.
    const size_t units = std::char_traits<SQLWCHAR>::length(piece.data());
    text.append(piece.data(), units);
    // More follows only when this piece was cut (SQL_SUCCESS_WITH_INFO, 01004).
    if (rc == SQL_SUCCESS || units < room) break;
    if (text.size() > kMaxValueUnits) {
      return Status::error(columnName(column) + ": the value is longer than the library reads");
    }
  }
  *value = utf8FromWide(text.data(), text.size());
  return Status::ok();
}

const std::optional<std::string>& OdbcStatement::utf8Of(int32_t column) {
  assert(hasRow() && column >= 1 && column <= columns_);
  const auto c = static_cast<size_t>(column - 1);
  std::optional<std::string>& value = row_[c];
  if (c < held_.size() && held_[c]) {
    if (held_[c]->wide) {
      pavex::text::toUtf8(held_[c]->utf16, &*value);
    } else {
      value->assign(held_[c]->utf8);
    }
    held_[c].reset();  // made: the copy is the value from now on
  }
  return value;
}

Value OdbcStatement::text(int32_t column, std::string* text) {
  const std::optional<std::string>& value = utf8Of(column);
  if (!value) {
    text->clear();
    return Value::kNull;
  }
  *text = *value;
  return Value::kText;
}

Value OdbcStatement::textView(int32_t column, std::string_view* text) {
  const std::optional<std::string>& value = utf8Of(column);
  if (!value) {
    *text = {};
    return Value::kNull;
  }
  *text = *value;
  return Value::kText;
}

Value OdbcStatement::heldText(int32_t column, HeldText* text) {
  assert(hasRow() && column >= 1 && column <= columns_);
  const auto c = static_cast<size_t>(column - 1);
  if (c < held_.size() && held_[c]) {
    *text = *held_[c];
    return Value::kText;
  }
  text->wide = false;
  return textView(column, &text->utf8);
}

ValueKind OdbcStatement::kind(int32_t column) {
  const std::optional<std::string>& value = utf8Of(column);
  if (!value) return ValueKind::kNull;
  switch (types_[static_cast<size_t>(column - 1)]) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
      return ValueKind::kInteger;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ValueKind::kReal;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return value->find_first_not_of("-0123456789") == std::string::npos ? ValueKind::kInteger
                                                                          : ValueKind::kReal;
    default:
      return ValueKind::kText;
  }
}

}  // namespace zavazaz
