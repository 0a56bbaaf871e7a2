// The SQLite backend: its statements, its connection and how it is opened.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "identifier.h"
#include "pavex/text/text.h"
#include "sqlite_connection.h"
#include "sqlite_files.h"

namespace zavazaz {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// How many virtual machine steps a statement takes between two questions to
// the progress hook: a millisecond or two of a table scan, about 1 % of it.
constexpr int kStepsPerProgressCall = 1000;

int askProgress(void* progress) {
  return static_cast<Progress*>(progress)->interruptRequested() ? 1 : 0;
}

// Busy or locked: another connection held the database longer than the
// busy timeout.
Status errorOf(sqlite3* db) {
  const int primary = sqlite3_extended_errcode(db) & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    return Status::conflict(sqlite3_errmsg(db));
  }
  return Status::error(sqlite3_errmsg(db));
}

class SqliteStatement final : public Statement {
 public:
  explicit SqliteStatement(StatementPtr statement) : statement_(std::move(statement)) {}

  Status moveFirst(Row* row) override {
    if (position_ != Position::kBeforeFirst) sqlite3_reset(statement_.get());
    return step(row);
  }

  Status moveNext(Row* row) override {
    if (position_ == Position::kAfterLast) {
      *row = Row::kNone;  // stepping again would start over
      return Status::ok();
    }
    return step(row);
  }

  bool hasRow() const override { return position_ == Position::kOnRow; }

  int32_t columnCount() const override { return sqlite3_column_count(statement_.get()); }

  Value text(int32_t column, std::string* text) override {
    std::string_view view;
    const Value value = textView(column, &view);
    text->assign(view);
    return value;
  }

  Value textView(int32_t column, std::string_view* text) override {
    // SQLite's own text, valid until the statement moves: no copy. A NULL
    // value has no text; so has a value that SQLite ran out of memory
    // converting, which reads as "" like NULL.
    sqlite3_stmt* statement = statement_.get();
    const int index = column - 1;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    if (!bytes) {
      *text = {};
      return sqlite3_column_type(statement, index) == SQLITE_NULL ? Value::kNull : Value::kText;
    }
    *text = std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, index)));
    return Value::kText;
  }

  std::string_view heldUtf8(int32_t column) noexcept override {
    // One compare for the row and the column: 0 and the negative columns
    // wrap to counts no row has.
    if (static_cast<uint32_t>(column) - 1u >= rowColumns_) return {};
    // The column is found once and its value asked for its text and length,
    // not found again for each. The connection has no mutex, and calls come
    // from one thread at a time, so the value needs none. Running out of
    // memory converting a number shows, as through sqlite3_column_text, as
    // the statement's failure at its next call.
    sqlite3_value* value = sqlite3_column_value(statement_.get(), static_cast<int>(column) - 1);
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (!bytes) return std::string_view("", 0);  // NULL, or out of memory: read as ""
    return std::string_view(bytes, static_cast<size_t>(sqlite3_value_bytes(value)));
  }

  // The read of a traced or counted view: the same road, with its reason
  // when there is no value.
  Held view(int32_t column, HeldText* text) override {
    if (position_ != Position::kOnRow) return Held::kNoRow;
    const std::string_view held = heldUtf8(column);
    if (!held.data()) return Held::kNoColumn;
    text->wide = false;
    text->utf8 = held;
    return Held::kValue;
  }

  ValueKind kind(int32_t column) override {
    switch (sqlite3_column_type(statement_.get(), column - 1)) {
      case SQLITE_NULL:
        return ValueKind::kNull;
      case SQLITE_INTEGER:
        return ValueKind::kInteger;
      case SQLITE_FLOAT:
        return ValueKind::kReal;
      default:
        return ValueKind::kText;  // text, and blobs read as text
    }
  }

 private:
  enum class Position { kBeforeFirst, kOnRow, kAfterLast };

  Status step(Row* row) {
    const int rc = sqlite3_step(statement_.get());
    position_ = rc == SQLITE_ROW ? Position::kOnRow : Position::kAfterLast;
    rowColumns_ =
        rc == SQLITE_ROW ? static_cast<uint32_t>(sqlite3_column_count(statement_.get())) : 0;
    *row = rc == SQLITE_ROW ? Row::kCurrent : Row::kNone;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return Status::ok();
    return errorOf(sqlite3_db_handle(statement_.get()));
  }

  StatementPtr statement_;
  Position position_ = Position::kBeforeFirst;
  // The columns of the current row, asked once per row (a statement made
  // again for a changed schema may have other columns); 0 off a row.
  uint32_t rowColumns_ = 0;
};

// The databases of a connection are the library's to choose: statements may
// not attach or detach any.
int authorize(void*, int action, const char*, const char*, const char*, const char*) {
  return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// The name SQLite opens FILE by. Read-only, it is a URI asking for reading
// only; a database in a folder that cannot be written, with no write-ahead
// log beside it, is opened as immutable: no writer can be at work there (it
// would need the log), and SQLite could not make the shared index it wants
// for reading a WAL database.
std::string openName(const DatabaseFile& file, OpenMode mode) {
  if (mode == OpenMode::kReadWrite) return file.path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : file.path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::strchr("/-._~", c) != nullptr) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0xf]);
    }
  }
  uri += "?mode=ro";
  const std::string folder = file.path.substr(0, file.path.rfind('/') + 1);
  std::error_code error;
  if (::access(folder.c_str(), W_OK) != 0 && !std::filesystem::exists(file.path + "-wal", error)) {
    uri += "&immutable=1";
  }
  return uri;
}

Status attach(sqlite3* db, const DatabaseFile& file, OpenMode mode) {
  const std::string sql = "ATTACH ?1 AS \"" + file.name + "\"";
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, openName(file, mode).c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(statement);
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? Status::ok() : Status::error(file.path + ": " + sqlite3_errmsg(db));
}

// Puts the database in WAL mode where it can be (a file that another
// connection holds in another mode stays as it is, and one only read is left
// as it is), then reads its schema to find out whether it is a database at
// all.
Status prepareDatabase(sqlite3* db, const DatabaseFile& file, OpenMode mode) {
  const std::string schema = "\"" + file.name + "\"";
  if (mode == OpenMode::kReadWrite) {
    sqlite3_exec(db, ("PRAGMA " + schema + ".journal_mode=WAL").c_str(), nullptr, nullptr, nullptr);
  }
  const std::string check = "SELECT count(*) FROM " + schema + ".sqlite_schema";
  if (sqlite3_exec(db, check.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Status::error(file.path + ": " + sqlite3_errmsg(db));
  }
  return Status::ok();
}

// Attaches every database after the first, each checked before the next, so
// that a failure names the file at fault.
Status openDatabases(sqlite3* db, const std::vector<DatabaseFile>& files, OpenMode mode) {
  // The main schema takes the system database's name; the text must stay.
  sqlite3_db_config(db, SQLITE_DBCONFIG_MAINDBNAME, kSystemDatabase);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  const int attachable = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
  if (files.size() - 1 > static_cast<size_t>(attachable)) {
    return Status::error("the folder holds more than " + std::to_string(attachable + 1) +
                         " databases");
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (i > 0) {
      if (Status status = attach(db, files[i], mode); !status.isOk()) return status;
    }
    if (Status status = prepareDatabase(db, files[i], mode); !status.isOk()) return status;
  }
  sqlite3_set_authorizer(db, &authorize, nullptr);
  return Status::ok();
}

}  // namespace

SqliteConnection::SqliteConnection(sqlite3* db, std::vector<std::string> databases)
    : db_(db), databases_(std::move(databases)) {}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

Status SqliteConnection::lastError() const { return errorOf(db_); }

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

Status SqliteConnection::refuseWhenLost() const {
  if (began_ && !inTransaction()) {
    return Status::error(
        "the transaction was lost (SQLite rolled it back, or a statement ended it);"
        " nothing of it is kept");
  }
  return Status::ok();
}

Status SqliteConnection::run(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? Status::ok()
                                                                        : lastError();
}

Status SqliteConnection::selectDatabase(std::string_view name) {
  for (size_t i = 0; i < databases_.size(); ++i) {
    if (sameName(databases_[i], name)) {
      selected_ = i;
      return Status::ok();
    }
  }
  return Status::error("no database " + std::string(name) + " on this connection");
}

Status SqliteConnection::query(std::string_view sql, std::unique_ptr<Statement>* statement) {
  if (Status status = refuseWhenLost(); !status.isOk()) return status;
  StatementPtr prepared;
  if (Status status = prepare(sql, &prepared); !status.isOk()) return status;
  *statement = std::make_unique<SqliteStatement>(std::move(prepared));
  return Status::ok();
}

Status SqliteConnection::execute(std::string_view sql) {
  if (Status status = refuseWhenLost(); !status.isOk()) return status;
  StatementPtr prepared;
  if (Status status = prepare(sql, &prepared); !status.isOk()) return status;
  int rc;
  while ((rc = sqlite3_step(prepared.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? Status::ok() : lastError();
}

Status SqliteConnection::maxNo(std::string_view column, std::string_view table, int64_t* value) {
  if (Status status = refuseWhenLost(); !status.isOk()) return status;
  const std::string sql =
      "Select Max([" + std::string(column) + "]) From [" + std::string(table) + "]";
  StatementPtr prepared;
  if (Status status = prepare(sql, &prepared); !status.isOk()) return status;
  sqlite3_stmt* statement = prepared.get();
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW) return lastError();
  switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_NULL:
      *value = 0;  // no rows, or none with a value
      return Status::ok();
    case SQLITE_INTEGER:
      *value = sqlite3_column_int64(statement, 0);
      return Status::ok();
    case SQLITE_FLOAT:
      *value = pavex::text::roundHalfEven(sqlite3_column_double(statement, 0));
      return Status::ok();
    default: {
      // Text: a number only when it is one whole.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      char* end = nullptr;
      errno = 0;
      const long long number = text ? std::strtoll(text, &end, 10) : 0;
      if (text && *text && end && *end == '\0' && errno == 0) {
        *value = number;
        return Status::ok();
      }
      return Status::error("the greatest " + std::string(column) + " of " + std::string(table) +
                           " is not a number");
    }
  }
}

void SqliteConnection::setProgress(Progress* progress) {
  // SQLite asks while any statement steps; the hook answers only while it
  // watches a caller's query (a save is never interrupted).
  sqlite3_progress_handler(db_, progress ? kStepsPerProgressCall : 0,
                           progress ? &askProgress : nullptr, progress);
}

Status SqliteConnection::begin() {
  if (began_ || inTransaction()) return Status::error("a transaction is open already");
  Status status = run("BEGIN IMMEDIATE");
  began_ = status.isOk();
  return status;
}

Status SqliteConnection::commit() {
  if (!began_ && !inTransaction()) return Status::error("no transaction is open");
  if (Status lost = refuseWhenLost(); !lost.isOk()) {
    began_ = false;
    return lost;
  }
  began_ = false;
  Status status = run("COMMIT");
  if (!status.isOk() && inTransaction()) {
    (void)run("ROLLBACK");  // nothing of a failed commit is kept
  }
  return status;
}

Status SqliteConnection::rollback() {
  if (!began_ && !inTransaction()) return Status::error("no transaction is open");
  began_ = false;
  // What SQLite rolled back already needs nothing more.
  return inTransaction() ? run("ROLLBACK") : Status::ok();
}

Status openSqliteConnection(std::string_view directory, OpenMode mode,
                            std::unique_ptr<Connection>* connection) {
  std::vector<DatabaseFile> files;
  if (Status status = listDatabaseFiles(directory, mode, &files); !status.isOk()) return status;
  sqlite3* db = nullptr;
  // A connection and its statements are used on one thread at a time (see
  // zavazaz.h), so SQLite need not lock the connection on every call: that
  // was a lock and an unlock per row moved and per value read.
  const int flags = mode == OpenMode::kReadOnly
                        ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                        : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(openName(files[0], mode).c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    Status status = Status::error(files[0].path + ": " + (db ? sqlite3_errmsg(db) : "no memory"));
    sqlite3_close_v2(db);
    return status;
  }
  if (Status status = openDatabases(db, files, mode); !status.isOk()) {
    sqlite3_close_v2(db);
    return status;
  }
  std::vector<std::string> names;
  for (const DatabaseFile& file : files) names.push_back(file.name);
  *connection = std::make_unique<SqliteConnection>(db, std::move(names));
  return Status::ok();
}

}  // namespace zavazaz
