// The statements of the ODBC backend.
//
// A query runs when it is opened; running it, and every fetch of rows (which
// may go to the server: see odbc_bounded_reads.h), is watched through the
// connection's wait (odbc_wait.h). Its rows come through a static cursor,
// which can go back to the first row; where the driver gives a forward-only
// cursor instead, going back runs the query again. Where every column's text
// has a known width (see OdbcRowBlock), rows come a block at a time into
// bound buffers; otherwise, and for a value that does not fit its buffer,
// values are read through SQLGetData in pieces of a fixed size (so a long
// value needs no buffer of its size up front). Each row is read whole when
// it becomes current and kept until the next move, as UTF-8 or, read in a
// block, as the driver wrote it there (UTF-8 or UTF-16): columns can then
// be read in any order and more than once, which a forward-only driver does
// not allow, and a failing read shows as a failing move.
//
// A query that the library itself has the driver read in pieces (see
// odbc_bounded_reads.h) is a cursor on the server that holds a transaction
// open in the driver: its statement closes the cursor once its last row was
// read, and is listed in its connection's OpenCursors until then, which
// reads the rest of it into the statement before anything else runs on the
// connection.
//
// A watched query read in blocks, whose rows the driver holds whole or reads
// in the library's pieces, has its next block fetched on a helper thread
// while one is read, into the block's second set of buffers: the driver's
// conversion of the rows (and its read from the server) overlaps the
// caller's work. The next move that needs it waits for it like any fetch
// that may wait on the server.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "odbc_handle.h"
#include "odbc_row_block.h"
#include "odbc_wait.h"

namespace zavazaz {

class OdbcStatement;

// The statements of one connection whose cursors the library opened in
// pieces and has not closed yet. Used on the connection's thread only.
class OpenCursors {
 public:
  void add(OdbcStatement* statement) { open_.push_back(statement); }
  void remove(OdbcStatement* statement);
  // Reads the rest of each into its statement and closes its cursor (see
  // OdbcStatement::readRestAndClose); afterwards none is open.
  void settle();

 private:
  std::vector<OdbcStatement*> open_;
};

// How the driver reads the rows of a query (see odbc_bounded_reads.h).
struct PieceReads {
  // The rows the driver reads from the server at a time; 0: the whole
  // result while the query runs.
  SQLULEN rows = 0;
  // Not null where the library turns the driver's mode on for this query
  // alone: where its open cursor is listed.
  OpenCursors* cursors = nullptr;
};

class OdbcStatement final : public Statement {
 public:
  // Runs the query SQL on the connection DBC, which must outlive the
  // statement, and so must DAMAGE (may be nullptr), where every failure of
  // the statement that takes the transaction is noted, and WAIT (may be
  // nullptr: the query is not watched), through which the query runs. Stores
  // the statement in *statement on success. Values read in blocks come from
  // the driver in BOUNDTEXT's form. PIECES tells which fetches may wait on
  // the server (only those are watched) and whether the library turns the
  // driver's mode on for this query. Fails at once, with
  // ServerWait::lostError(), where WAIT has given up on the connection.
  [[nodiscard]] static Status open(SQLHDBC dbc, std::string_view sql, Damage* damage,
                                   std::unique_ptr<OdbcStatement>* statement,
                                   BoundText boundText = BoundText::kWide,
                                   ServerWait* wait = nullptr, PieceReads pieces = {});
  // Takes the statement off its connection's OpenCursors.
  ~OdbcStatement() override;

  // Runs SQL on DBC to its end, every result of it; rows are dropped.
  [[nodiscard]] static Status run(SQLHDBC dbc, std::string_view sql, Damage* damage = nullptr);

  // Runs the query SQL on DBC and stores the first column of every row in
  // *values (NULL as "").
  [[nodiscard]] static Status readColumn(SQLHDBC dbc, std::string_view sql,
                                         std::vector<std::string>* values);

  Status moveFirst(Row* row) override;
  Status moveNext(Row* row) override;
  bool hasRow() const override { return position_ == Position::kOnRow; }
  int32_t columnCount() const override { return columns_; }
  Value text(int32_t column, std::string* text) override;
  // The row's own text, without a copy.
  Value textView(int32_t column, std::string_view* text) override;
  // A value of a block as the driver wrote it there; any other as textView
  // gives it.
  Value heldText(int32_t column, HeldText* text) override;
  // A block's narrow value of the current row, as heldText gives it; any
  // other (wide, read by SQLGetData, NULL) takes the library's full read.
  std::string_view heldUtf8(int32_t column) noexcept override {
    if (position_ != Position::kOnRow || column < 1 || column > columns_) return {};
    const auto c = static_cast<size_t>(column - 1);
    if (c >= held_.size() || !held_[c] || held_[c]->wide) return {};
    const std::string_view utf8 = held_[c]->utf8;
    return utf8.data() ? utf8 : std::string_view("", 0);
  }
  // By the column's SQL type; a NUMERIC or DECIMAL value is an integer when
  // its text is a whole number.
  ValueKind kind(int32_t column) override;

  // Of a cursor that the library opened in pieces and is still open: reads
  // every row after the current one into the statement, then closes the
  // cursor, so that the driver ends the transaction it keeps around it. The
  // current row stays current and the later moves give the rows read; a
  // failure of the reading shows at the move that would have met it.
  // Going back to the first row runs the query again.
  void readRestAndClose();

 private:
  enum class Position { kBeforeFirst, kOnRow, kAfterLast };
  enum class Cursor { kScrollable, kForwardOnly };

  OdbcStatement(SQLHDBC dbc, OdbcHandle statement, WideText sql, Damage* damage,
                BoundText boundText, ServerWait* wait, PieceReads pieces);

  Status execute();
  // Makes the driver call CALL, which may wait on the server (running the
  // query, or fetching rows that the driver reads from the server in
  // pieces), storing its result in *rc: through the wait when one watches
  // (see ServerWait::call), else at once. WHAT names the call in a
  // diagnostic.
  Status callDriver(std::function<SQLRETURN()> call, const char* what, SQLRETURN* rc,
                    ServerWait::Cancel cancel = ServerWait::Cancel::kDriver);
  // WAITED, the outcome of a watched call WHAT that gave *RC (read only
  // after the call, as the arguments are evaluated in no order): when the call
  // was interrupted on a connection still there, what it did to the
  // transaction is noted too.
  Status noteInterrupted(Status waited, const SQLRETURN* rc, const char* what);
  // Fetches the ROWS rows ORIENTATION names through CALL: watched when the
  // driver may have to read them from the server, else at once.
  Status fetchRows(std::function<SQLRETURN()> call, SQLSMALLINT orientation, size_t rows,
                   SQLRETURN* rc);
  Status fetch(SQLSMALLINT orientation, Row* row);
  // Makes the next of the rows read by readRestAndClose current.
  Status moveToHeldRow(Row* row);
  // Closes a cursor that the library opened in pieces, once, and takes it
  // off the list.
  void closeOwnCursor();
  // Of a watched query whose rows the driver holds whole, or of a cursor
  // that the library opened in pieces: starts fetching the block after the
  // one just fetched, on a helper thread, while this one is read (unless a
  // value of this one needs the driver's cursor on its row).
  void readAhead();
  // Takes the block fetched ahead into *rc's result, waiting as for any
  // fetch that may wait on the server.
  Status finishAhead(SQLRETURN* rc);
  // Waits for a block fetched ahead and drops it.
  void dropAhead();
  // Makes the next row of the block current, fetching the block ORIENTATION
  // names when the one fetched last has no row left.
  Status fetchFromBlock(SQLSMALLINT orientation, Row* row);
  Status readRow();
  // Reads row ROW (0-based) of the block.
  Status readRowOfBlock(size_t row);
  Status readValue(SQLUSMALLINT column, std::optional<std::string>* value);
  // The UTF-8 of the current row's value of COLUMN, copied from the block
  // the first time it is asked for.
  const std::optional<std::string>& utf8Of(int32_t column);

  SQLHDBC dbc_;
  OdbcHandle statement_;
  WideText sql_;
  Damage* damage_;
  BoundText boundText_;
  ServerWait* wait_;  // nullptr: nothing watches
  // The rows the driver reads from the server at a time (0: all of them as
  // the query runs), and the rows fetched since it last did so from the start.
  SQLULEN pieceRows_;
  size_t rowsRead_ = 0;
  // Where the cursor is listed while open, when the library opened it in
  // pieces (else nullptr), and whether it is listed now.
  OpenCursors* cursors_;
  bool listed_ = false;
  // Whether the server's cursor was closed before its statement was:
  // going back to the first row then runs the query again.
  bool cursorClosed_ = false;
  bool ranBefore_ = false;
  // The rows that readRestAndClose read, and what ended its reading.
  bool restHeld_ = false;
  // The fetch of the next block, made ahead of need; null when none runs.
  std::shared_ptr<PendingCall> ahead_;
  std::deque<std::vector<std::optional<std::string>>> rest_;
  Status restEnd_ = Status::ok();
  int32_t columns_ = 0;
  std::vector<SQLLEN> types_;  // each column's SQL_DESC_CONCISE_TYPE
  Position position_ = Position::kBeforeFirst;
  Cursor cursor_ = Cursor::kForwardOnly;
  std::vector<std::optional<std::string>> row_;  // nullopt: NULL
  // Per column of a row of the block, its text as the driver wrote it there
  // while row_ holds no copy of it yet.
  std::vector<std::optional<HeldText>> held_;
  OdbcRowBlock block_;
  size_t blockRow_ = 0;  // the current row's place in the block
};

}  // namespace zavazaz
