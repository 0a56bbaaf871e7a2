// What the tests of init-db and search share: a temporary folder, and reading
// its database files directly with SQLite, beside the library under test.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pavex::host::testing {

// A fresh folder under the system's temporary folder, removed with all its
// files at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string target() const { return "sqlite:" + path_; }

 private:
  std::string path_;
};

using SqlValue = std::optional<std::string>;  // nullopt: NULL
using SqlRows = std::vector<std::vector<SqlValue>>;

// Runs SQL on the database file FOLDER/DATABASE.db with SQLite's own
// interface; fails the running test (and gives no rows) when it cannot.
SqlRows ReadFile(const std::string& folder, const std::string& database, const std::string& sql);

// Runs a statement without rows there; returns whether it succeeded.
bool WriteFile(const std::string& folder, const std::string& database, const std::string& sql);

}  // namespace pavex::host::testing
