/*
 * Gives tests a connection to a throwaway folder: SetUp connects to the folder's sqlite target,
 * exec and query run SQL over it, and failures are reported to the running test. TearDown
 * disconnects and then resets the trace hook, fault injector and database kind, which belong to
 * the library and would otherwise carry over into the next test.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>

#include "zavazaz/zavazaz_testing.h"

namespace zavazaz::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zavazaz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards pattern holds the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ConnectionTest::SetUp() {
  hdbc_ = zvz_Connect(folder_.target().c_str());
  ASSERT_GT(hdbc_, 0) << zvz_LastError(0);
}

void ConnectionTest::TearDown() {
  zvz_Disconnect(hdbc_);
  zvz_SetTrace(nullptr, nullptr);
  zvz_InjectFault(0, ZVZ_FAULT_OFF);
  zvz_SetDbsFlag(1);
}

void ConnectionTest::exec(const char* database, const std::string& sql) {
  if (database) {
    ASSERT_EQ(sysUseDataBase(hdbc_, database), 1) << database;
  }
  // A fatal failure here returns from exec alone; the calling test body goes on.
  ASSERT_EQ(odbc_ExecSQL(hdbc_, sql.c_str()), 1) << sql << ": " << zvz_LastError(hdbc_);
}

Rows ConnectionTest::query(const std::string& sql, int columns) {
  return query(hdbc_, sql, columns);
}

Rows ConnectionTest::query(int32_t hdbc, const std::string& sql, int columns) {
  return ReadRows(hdbc, sql, columns);
}

Rows ReadRows(int32_t hdbc, const std::string& sql, int columns) {
  Rows rows;
  const int32_t hstmt = ExecSQL(hdbc, sql.c_str());
  EXPECT_GT(hstmt, 0) << sql << ": " << zvz_LastError(hdbc);
  while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) {
    auto& row = rows.emplace_back();
    for (int column = 1; column <= columns; ++column) row.push_back(fetch(hstmt, column));
  }
  odbc_FreeStmtHandle(hstmt);
  return rows;
}

std::string fetch(int32_t hstmt, int32_t column) {
  std::string buffer(1024, ' ');
  sysBufferTableGetData(hstmt, column, buffer.data());
  // Stops at the first NUL, which drops the blanks left after the value.
  return std::string(buffer.c_str());
}

}  // namespace zavazaz::testing
