// The database backends behind the C interface of zavazaz.
//
// A backend is a Connection and the Statements it opens. The C layer keeps
// the handles, the trace hook and the fault injector, checks the arguments
// and converts text; a backend only talks to its database:
//  - all text crossing these interfaces is UTF-8 (the target of
//    openConnection excepted, which is passed on as the caller gave it);
//  - names of databases, tables and columns reaching a backend are plain
//    identifiers (see identifier.h);
//  - every call reports through a Status, and nothing throws.
//
// Adding a backend: write its Connection and Statement and its open
// function (declared below), and add its scheme to the table in
// backend_factory.cc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "status.h"

namespace zavazaz {

// Whether a move left a row current.
enum class Row { kCurrent, kNone };

// Whether a value read from the current row was NULL (given as "").
enum class Value { kText, kNull };

// How a value of the current row is stored. kText stands for every kind that
// is neither NULL nor a number (a blob, say); it is read as text.
enum class ValueKind { kNull, kInteger, kReal, kText };

// The rows of one query, fetched one at a time. A statement never outlives
// the connection that opened it.
class Statement {
 public:
  virtual ~Statement() = default;

  // Makes the first row current, running the query again when it has
  // already moved. On failure no row is current.
  virtual Status moveFirst(Row* row) = 0;

  // Makes the next row current; the first call after the query was opened
  // makes the first row current. After the last row no row is current and
  // further calls keep it so (they never start over).
  virtual Status moveNext(Row* row) = 0;

  virtual bool hasRow() const = 0;
  virtual int32_t columnCount() const = 0;

  // REQUIRES: hasRow(), 1 <= column <= columnCount().
  // Stores the column's value, as text, in *text ("" for NULL).
  virtual Value text(int32_t column, std::string* text) = 0;

  // REQUIRES: as for text().
  // The same as a view that stays valid until the next call on the
  // statement. This one reads the value through text() into storage of the
  // statement; a backend that holds the text already hands out its own.
  virtual Value textView(int32_t column, std::string_view* text) {
    const Value value = this->text(column, &viewStorage_);
    *text = viewStorage_;
    return value;
  }

  // A value as the backend holds it: UTF-8, or UTF-16 where the backend
  // keeps a driver's wide text.
  struct HeldText {
    bool wide = false;
    std::string_view utf8;      // unless wide
    std::u16string_view utf16;  // when wide
  };
  // REQUIRES: as for text().
  // The value as held, valid until the next call on the statement. This one
  // gives textView's UTF-8.
  virtual Value heldText(int32_t column, HeldText* text) {
    text->wide = false;
    return textView(column, &text->utf8);
  }

  // Why view() found no value.
  enum class Held { kValue, kNoRow, kNoColumn };
  // The value of COLUMN as heldText() gives it, once the current row and the
  // column are checked: the one call per value read. This one asks hasRow(),
  // columnCount() and heldText(); a backend may answer from what it knows.
  virtual Held view(int32_t column, HeldText* text) {
    if (!hasRow()) return Held::kNoRow;
    if (column < 1 || column > columnCount()) return Held::kNoColumn;
    (void)heldText(column, text);  // NULL reads as ""
    return Held::kValue;
  }

  // The value of COLUMN of the current row, when the backend holds it as
  // UTF-8 and can tell at once that the row and the column are there; valid
  // as heldText's. Its data() is nullptr otherwise (no row, no such column,
  // a value held otherwise), and the caller asks view(), which then reads
  // the value from the start: a backend answers here only where asking
  // twice reads nothing twice. This one never answers.
  virtual std::string_view heldUtf8(int32_t /*column*/) noexcept { return {}; }

  // REQUIRES: as for text().
  // How the column's value is stored. This one can tell only NULL from the
  // rest, which it calls text; a backend that knows numbers says so.
  virtual ValueKind kind(int32_t column) {
    std::string ignored;
    return text(column, &ignored) == Value::kNull ? ValueKind::kNull : ValueKind::kText;
  }

 private:
  std::string viewStorage_;  // of textView()
};

// What a backend asks, at short intervals, while a caller's query waits on
// its database (running, or moving to a row).
class Progress {
 public:
  // Whether the caller listens now: a backend asks nothing otherwise, and
  // need not prepare for being asked.
  virtual bool watching() const = 0;
  // Asks the caller; true when the query is to be interrupted. Called on
  // the calling thread only.
  virtual bool interruptRequested() = 0;

 protected:
  ~Progress() = default;
};

// One connection to the databases of a target, each with a name. One
// database is selected; unqualified names of later statements resolve in
// it first, then in the others. One transaction covers every database.
class Connection {
 public:
  // Closes the connection; an open transaction is rolled back.
  // REQUIRES: every statement of the connection has been destroyed.
  virtual ~Connection() = default;

  // Selects database NAME. An unknown name is an error and changes nothing.
  virtual Status selectDatabase(std::string_view name) = 0;

  // Opens the one query in SQL with its rows ready to fetch, none current.
  // Stores the statement in *statement on success.
  virtual Status query(std::string_view sql, std::unique_ptr<Statement>* statement) = 0;

  // Runs the one statement in SQL to its end (in the open transaction, if
  // there is one); rows it returns are dropped.
  virtual Status execute(std::string_view sql) = 0;

  // Stores in *value the greatest number in COLUMN of TABLE, 0 when the
  // table has none. A greatest value that is not a number is an error.
  virtual Status maxNo(std::string_view column, std::string_view table, int64_t* value) = 0;

  // Opens a transaction; an error when one is open already.
  virtual Status begin() = 0;
  // Commits the open transaction; an error when none is open. When the
  // commit fails the transaction is rolled back: nothing of it is kept.
  virtual Status commit() = 0;
  // Rolls the open transaction back; an error when none is open.
  virtual Status rollback() = 0;

  // From now on, the queries of the connection and their moves ask
  // PROGRESS (nullptr: nothing), which outlives the connection's use of it.
  // A query that PROGRESS interrupts fails with "interrupted" and leaves
  // the connection ready for the next call.
  virtual void setProgress(Progress* progress) = 0;
};

// How a connection may use its databases (see zvz_ConnectMode).
enum class OpenMode { kReadWrite, kReadOnly };

// Opens a connection to TARGET, "scheme:rest" (see zvz_Connect). Stores it in
// *connection on success.
Status openConnection(std::string_view target, OpenMode mode,
                      std::unique_ptr<Connection>* connection);

// The SQLite backend: DIRECTORY holds one file NAME.db per database.
Status openSqliteConnection(std::string_view directory, OpenMode mode,
                            std::unique_ptr<Connection>* connection);

// The ODBC backend, through the driver manager: CONNECTION_STRING goes to
// SQLDriverConnect (see odbc_connection.h). MODE asks nothing of the server:
// what the account may change is the server's to say.
Status openOdbcConnection(std::string_view connectionString, OpenMode mode,
                          std::unique_ptr<Connection>* connection);

}  // namespace zavazaz
