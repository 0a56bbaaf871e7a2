// What the tests of zavazaz share: a temporary folder, a connection to it,
// and short ways to run statements and read rows through the C interface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zavazaz/zavazaz.h"

namespace zavazaz::testing {

using Rows = std::vector<std::vector<std::string>>;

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

// A connection to a fresh folder. Leaves the library as it found it: no
// trace hook, no armed fault injector, database kind 1.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a statement with no rows in DATABASE; fails the test if it fails.
  void exec(const char* database, const std::string& sql);
  void exec(const std::string& sql) { exec(nullptr, sql); }
  // Runs a query on the connection as it is and reads every row (COLUMNS
  // values each) through a 1024-blank buffer.
  Rows query(const std::string& sql, int columns);
  Rows query(int32_t hdbc, const std::string& sql, int columns);

  TempFolder folder_;
  int32_t hdbc_ = 0;
};

// The value of COLUMN of the statement's current row, read as the component
// reads it: into a buffer of 1024 blanks.
std::string fetch(int32_t hstmt, int32_t column);

// Every row of the query SQL on connection HDBC, COLUMNS values each, read
// with fetch(); fails the running test (and gives no rows) when the query
// fails.
Rows ReadRows(int32_t hdbc, const std::string& sql, int columns);

// A progress hook (zvz_SetProgressHook, with the listener as its context)
// that interrupts the query of the connection it listens to at its call
// number interruptAt (0: never), counting its calls.
struct InterruptingListener {
  int calls = 0;
  int interruptAt = 0;

  static int32_t hook(void* context, int32_t /*hdbc*/) {
    auto* self = static_cast<InterruptingListener*>(context);
    return ++self->calls == self->interruptAt ? ZVZ_PROGRESS_INTERRUPT : ZVZ_PROGRESS_CONTINUE;
  }
};

}  // namespace zavazaz::testing
