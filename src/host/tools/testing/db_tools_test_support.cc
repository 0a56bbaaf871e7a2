/*
 * Opens a database file for each call, runs the SQL on it and closes it again, so no handle
 * outlives a call.
 */
#include "host/tools/testing/db_tools_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace pavex::host::testing {
namespace {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

std::unique_ptr<sqlite3, CloseDb> OpenFile(const std::string& folder, const std::string& database) {
  sqlite3* db = nullptr;
  const std::string path = folder + "/" + database + ".db";
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // SQLite usually hands out a handle even when opening fails, so it is owned before the result is
  // checked.
  std::unique_ptr<sqlite3, CloseDb> owned(db);
  if (rc != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path;
    return nullptr;
  }
  return owned;
}

}  // namespace

SqlRows ReadFile(const std::string& folder, const std::string& database, const std::string& sql) {
  SqlRows rows;
  const auto db = OpenFile(folder, database);
  if (!db) return rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db.get());
    return rows;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    auto& row = rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      // A null pointer stands for NULL; numbers arrive as text. The text lives only until the next
      // step, hence the copy.
      const unsigned char* text = sqlite3_column_text(statement, i);
      row.push_back(text ? SqlValue(reinterpret_cast<const char*>(text)) : std::nullopt);
    }
  }
  // Must come before db closes at the return: sqlite3_close refuses while a statement is open.
  sqlite3_finalize(statement);
  return rows;
}

bool WriteFile(const std::string& folder, const std::string& database, const std::string& sql) {
  const auto db = OpenFile(folder, database);
  return db && sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace pavex::host::testing
