// What the tests of init-db and search share: a temporary folder, and reading
// its database files directly with SQLite, beside the library under test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/zavazaz/testing/test_support.h"

namespace pavex::host::testing {

// A fresh temporary folder, removed with its files at the end.
using TempFolder = zavazaz::testing::TempFolder;

using SqlValue = std::optional<std::string>;  // nullopt: NULL
using SqlRows = std::vector<std::vector<SqlValue>>;

// Runs SQL on the database file FOLDER/DATABASE.db with SQLite's own
// interface; fails the running test (and gives no rows) when it cannot.
SqlRows ReadFile(const std::string& folder, const std::string& database, const std::string& sql);

// Runs a statement without rows there; returns whether it succeeded.
bool WriteFile(const std::string& folder, const std::string& database, const std::string& sql);

}  // namespace pavex::host::testing
