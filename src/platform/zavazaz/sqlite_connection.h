// The SQLite backend: one sqlite3 connection holding every database of a
// folder, the system database as its main schema renamed "TESK_SYS" and the
// others attached under their names, so that "TESK_DATA.XTJS" names a table.
//
// Resolution. SQLite looks an unqualified name up in the TEMP schema, then in
// "TESK_SYS", then in the attached databases in order ("TESK_DATA", then the
// others by name). To make the selected database come first, a statement is
// prepared with its shadowed names qualified: a bare name of a table, view,
// index or trigger that the selected database has and that an earlier database
// has too (TEMP objects keep their lead) is written as "SELECTED".NAME, and so
// are "sqlite_master" and "sqlite_schema"; the name of an object that a CREATE
// statement makes (not TEMP) goes to the selected database. A qualified name
// stays as written, and PRAGMA names its database as in SQLite ("PRAGMA
// TESK_DATA.table_info(XTJS)"). A shadowed word that is no table reference (a
// column or alias spelt like a table) is found by preparing and left as
// written. Only the text changes, never the schema, so selecting works inside
// a transaction and with statements open, and a statement keeps the tables it
// was prepared with.
//
// Journal: every database is put in WAL mode, so that readers on other
// connections (another user, the host's own connection) go on while a save
// writes, and a writer need not wait for long-lived readers. Transactions
// are BEGIN IMMEDIATE, so two users saving at once wait for each other (the
// busy timeout is five seconds) instead of failing on their first write. In
// WAL mode SQLite commits each database file atomically but not the files
// together: a crash in the middle of a commit that wrote to two databases
// may keep one database's part.
//
// SQLite may end a transaction by itself (it rolls back the whole
// transaction on some failures, and a caller's statement may end it), after
// which every further statement would commit on its own. Such a transaction
// is lost: until the caller commits (which then fails) or rolls back, every
// statement fails, so nothing after the loss is kept either.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "backend.h"

namespace zavazaz {

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

class SqliteConnection final : public Connection {
 public:
  // Takes over DB, whose schemas are DATABASES in SQLite's lookup order
  // (main first). The first one is selected.
  SqliteConnection(sqlite3* db, std::vector<std::string> databases);
  ~SqliteConnection() override;

  Status selectDatabase(std::string_view name) override;
  Status query(std::string_view sql, std::unique_ptr<Statement>* statement) override;
  Status execute(std::string_view sql) override;
  Status maxNo(std::string_view column, std::string_view table, int64_t* value) override;
  Status begin() override;
  Status commit() override;
  Status rollback() override;
  void setProgress(Progress* progress) override;

 private:
  // Prepares the one statement in SQL with its names resolved as above.
  Status prepare(std::string_view sql, StatementPtr* statement);
  // Prepares SQL as it is; text after its one statement is an error.
  Status prepareText(std::string_view sql, StatementPtr* statement);
  // The names that an earlier database hides in the selected one.
  Status shadowedNames(std::vector<std::string>* names);
  Status run(const char* sql);
  Status lastError() const;
  // Whether SQLite holds a transaction open.
  bool inTransaction() const;
  // A failure when a transaction was begun and SQLite no longer holds it.
  Status refuseWhenLost() const;

  sqlite3* db_;
  std::vector<std::string> databases_;
  size_t selected_ = 0;
  bool began_ = false;  // by begin(), until commit() or rollback()
};

}  // namespace zavazaz
