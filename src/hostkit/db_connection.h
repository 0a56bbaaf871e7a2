// The pavex command's own connection to a host database, with UTF-8 text.
//
// The tools around the component (init-db, search) talk to the database
// through the same database-access library as the component, so that every
// target the library reaches ("sqlite:DIR", "odbc:...") works for them too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pavex::host {

// One row of a query: each value as text, NULL as "".
using TextRow = std::vector<std::string>;

// What a connection may do to its databases.
enum class DbAccess {
  kReadWrite,  // what the library does by default: a missing database is created
  kReadOnly,   // read only: nothing is created or changed (zvz_ConnectMode)
};

// An open connection; closed (and an open transaction rolled back) when
// destroyed. Not copyable; used on one thread.
class DbConnection {
 public:
  // Opens TARGET ("sqlite:DIR", "odbc:...") for ACCESS. nullptr with *error
  // set to the library's reason when it cannot.
  static std::unique_ptr<DbConnection> open(const std::string& target, DbAccess access,
                                            std::string* error);

  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // The library's connection handle, to hand to the component.
  std::int32_t handle() const { return hdbc_; }

  // Selects DATABASE for the statements that follow. False when unknown.
  [[nodiscard]] bool use(std::string_view database);

  // Runs a statement that returns no rows, inside the open transaction.
  [[nodiscard]] bool execute(std::string_view sql);

  // Runs the query SQL and stores its first COLUMNS columns of every row in
  // *rows (values longer than 4095 bytes are cut at a character boundary).
  // False, with *rows empty, when the query fails.
  [[nodiscard]] bool query(std::string_view sql, int columns, std::vector<TextRow>* rows);

  // Whether the selected database (or, where the library resolves names so,
  // another one of the connection) has a table NAME; a plain identifier.
  [[nodiscard]] bool hasTable(std::string_view name);

  [[nodiscard]] bool begin();
  [[nodiscard]] bool commit();
  void rollback();

  // Why the last failed call failed, as the library says it.
  std::string lastError() const;

 private:
  explicit DbConnection(std::int32_t hdbc) : hdbc_(hdbc) {}

  std::int32_t hdbc_;
};

// Whether DIRECTORY holds a database that init-db made (its TESK_SYS.db), so
// that a tool opens only a folder that is there. False with *error saying
// what is wrong: a folder that cannot be read (and why), or no database in it
// (and how to make one).
[[nodiscard]] bool HasDatabaseFolder(const std::string& directory, std::string* error);

// TARGET as it may be shown to a person or in a log: the values of its
// password keys masked (zvz_ShownTarget). UTF-8 in and out.
std::string ShownTarget(std::string_view target);

// Text placed into a statement as one SQL string literal: between
// apostrophes, each apostrophe inside written twice.
std::string SqlLiteral(std::string_view utf8);

}  // namespace pavex::host
