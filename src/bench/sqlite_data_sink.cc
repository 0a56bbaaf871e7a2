/*
 * Fills two SQLite files through one sink, with a transaction held open on each.
 * SqliteDataSink::open opens both files and lets start() begin the transactions before anyone sees
 * the sink. Rows then go in table by table, as beginRows, row for each record and endRows, and
 * commit() ends the work. Every failing SQLite call passes through fail(), which keeps the message
 * for error().
 */
#include "bench/sqlite_data_sink.h"

#include <sqlite3.h>

#include "hostkit/stored_tables.h"

namespace pavex::bench {
namespace {

struct CloseDatabase {
  // sqlite3_close_v2 accepts a connection that still has an unfinalized statement and releases it
  // once that statement is gone.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabasePtr = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

class Sink final : public SqliteDataSink {
 public:
  Sink(DatabasePtr system, DatabasePtr data) : system_(std::move(system)), data_(std::move(data)) {}

  bool execute(std::string_view database, const std::string& sql) override {
    return run(db(database), sql.c_str());
  }

  bool beginRows(std::string_view database, std::string_view table,
                 std::span<const std::string> columns) override {
    current_ = db(database);
    // Columns A and B of table T give "Insert Into T (A, B) Values (?, ?)".
    std::string sql = "Insert Into " + std::string(table) + " (";
    std::string values = ") Values (";
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + columns[i];
      values += (i ? ", ?" : "?");
    }
    sql += values + ")";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(current_, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
      return fail(current_);
    }
    insert_.reset(prepared);
    return true;
  }

  bool row(std::span<const Cell> cells) override {
    sqlite3_stmt* insert = insert_.get();
    for (size_t i = 0; i < cells.size(); ++i) {
      // SQLite numbers parameters from 1, so cells[0] goes to parameter 1. A reset keeps old
      // bindings, so each row needs a cell for every column, or the previous row's value is
      // inserted again.
      const int at = static_cast<int>(i) + 1;
      switch (cells[i].kind) {
        case Cell::Kind::kNull:
          sqlite3_bind_null(insert, at);
          break;
        case Cell::Kind::kInteger:
          sqlite3_bind_int64(insert, at, cells[i].integer);
          break;
        case Cell::Kind::kText:
          // SQLITE_STATIC makes SQLite use the caller's text without copying it; it must stay
          // valid through the step below.
          sqlite3_bind_text(insert, at, cells[i].text.data(),
                            static_cast<int>(cells[i].text.size()), SQLITE_STATIC);
          break;
      }
    }
    const int rc = sqlite3_step(insert);
    // Makes the statement ready for the next row; the step's result was saved first because it
    // decides success.
    sqlite3_reset(insert);
    return rc == SQLITE_DONE || fail(current_);
  }

  bool endRows() override {
    insert_.reset();
    return true;
  }

  // The data file is committed only after the system file's commit succeeded.
  bool commit() override { return run(system_.get(), "Commit") && run(data_.get(), "Commit"); }

  std::string error() const override { return error_; }

  bool start() {
    for (sqlite3* db : {system_.get(), data_.get()}) {
      if (!run(db, "PRAGMA journal_mode=WAL") || !run(db, "PRAGMA synchronous=OFF") ||
          !run(db, "Begin")) {
        return false;
      }
    }
    return true;
  }

 private:
  sqlite3* db(std::string_view database) const {
    // Every name other than the system database's selects the data file.
    return database == host::kSystemDatabase ? system_.get() : data_.get();
  }

  bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(db);
  }

  bool fail(sqlite3* db) {
    error_ = sqlite3_errmsg(db);
    return false;
  }

  StatementPtr insert_;  // before the databases, so that it is finalized first
  DatabasePtr system_;
  DatabasePtr data_;
  sqlite3* current_ = nullptr;
  std::string error_;
};

DatabasePtr OpenFile(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes the handle before the check, since a failed open can still return one that must be
  // closed and that holds the message. It is null only when memory ran out.
  DatabasePtr owned(db);
  if (rc != SQLITE_OK) {
    *error = path + ": " + (db ? sqlite3_errmsg(db) : "no memory");
    return nullptr;
  }
  return owned;
}

}  // namespace

std::unique_ptr<SqliteDataSink> SqliteDataSink::open(const std::string& directory,
                                                     std::string* error) {
  // Creates a missing file but not a missing directory.
  DatabasePtr system = OpenFile(directory + "/" + host::kSystemDatabase + ".db", error);
  if (!system) return nullptr;
  DatabasePtr data = OpenFile(directory + "/" + host::kDataDatabase + ".db", error);
  if (!data) return nullptr;
  auto sink = std::make_unique<Sink>(std::move(system), std::move(data));
  if (!sink->start()) {
    *error = sink->error();
    return nullptr;
  }
  return sink;
}

}  // namespace pavex::bench
