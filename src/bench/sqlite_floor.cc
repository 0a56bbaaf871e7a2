// The floor on SQLite's own interface.
#include <sqlite3.h>

#include "bench/floor.h"
#include "hostkit/stored_tables.h"

namespace pavex::bench {
namespace {

// Runs statements directly on one connection, which it owns and closes. run() only totals what it
// reads, for timing, while visit() hands each value to a visitor; both step through every row of
// every statement and stop at the first failure.
class SqliteFloor final : public Floor {
 public:
  explicit SqliteFloor(sqlite3* db) : db_(db) {}
  ~SqliteFloor() override { sqlite3_close_v2(db_); }

  bool run(std::span<const std::string> statements, std::uint64_t* bytes) override {
    // Summed locally, so *bytes stays unchanged when a statement fails.
    std::uint64_t read = 0;
    for (const std::string& sql : statements) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
          SQLITE_OK) {
        return fail();
      }
      const int columns = sqlite3_column_count(statement);
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
          // The text must be fetched before the length: fetching may convert the value to UTF-8,
          // and sqlite3_column_bytes then gives the length of the converted form.
          const unsigned char* text = sqlite3_column_text(statement, i);
          const int length = sqlite3_column_bytes(statement, i);
          // Adding the first character touches the value itself: "abc" adds 3 + 97 = 100, while
          // NULL and the empty string add 0.
          read += static_cast<std::uint64_t>(length) + (text ? text[0] : 0u);
        }
      }
      sqlite3_finalize(statement);
      // The loop ends on any result but a row, so only SQLITE_DONE means that the statement ran to
      // its end.
      if (rc != SQLITE_DONE) return fail();
    }
    *bytes = read;
    return true;
  }

  bool visit(std::span<const std::string> statements, ValueVisitor& visitor) override {
    for (const std::string& sql : statements) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
          SQLITE_OK) {
        return fail();
      }
      const int columns = sqlite3_column_count(statement);
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Announces the row before its values, so a visitor can tell where one record ends and the
        // next begins.
        visitor.row();
        for (int i = 0; i < columns; ++i) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
          const int length = sqlite3_column_bytes(statement, i);
          // NULL arrives as an empty value, the same as an empty string. The view points into
          // SQLite's memory and is valid only during the call, so a visitor that keeps it must
          // copy it.
          visitor.value(sqlite3_column_name(statement, i),
                        text ? std::string_view(text, static_cast<size_t>(length)) : "");
        }
      }
      sqlite3_finalize(statement);
      if (rc != SQLITE_DONE) return fail();
    }
    return true;
  }

  std::string error() const override { return error_; }

  // Joins the data file to the connection under its database name, so statements can reach both
  // files. The path is bound as a parameter, so quotes in a directory name need no escaping.
  bool attach(const std::string& path) {
    const std::string sql = std::string("ATTACH ?1 AS ") + host::kDataDatabase;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(statement);
    }
    // Harmless after a failed prepare, which leaves the pointer null.
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE || fail();
  }

 private:
  bool fail() {
    error_ = sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
  std::string error_;
};

}  // namespace

// Opens without the create flag, so the system file must already exist.
std::unique_ptr<Floor> OpenSqliteFloor(const std::string& directory, std::string* error) {
  const std::string system = directory + "/" + host::kSystemDatabase + ".db";
  sqlite3* db = nullptr;
  // Without the connection's lock, as the library opens it: one thread uses it.
  if (sqlite3_open_v2(system.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    *error = system + ": " + (db ? sqlite3_errmsg(db) : "no memory");
    // A failed open may still return a handle, which must be closed; a null one is ignored.
    sqlite3_close_v2(db);
    return nullptr;
  }
  // From here the floor owns the connection, so returning early on a failed attach closes it.
  auto floor = std::make_unique<SqliteFloor>(db);
  if (!floor->attach(directory + "/" + host::kDataDatabase + ".db")) {
    *error = floor->error();
    return nullptr;
  }
  return floor;
}

}  // namespace pavex::bench
