// Opening connections, selecting databases, and handles that are bad.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

namespace fs = std::filesystem;

// Connects to a folder two levels below one that exists, so the connect has to make the missing
// levels as well as the database files.
TEST(ConnectTest, CreatesTheFolderAndBothDatabases) {
  TempFolder folder;
  const std::string nested = folder.path() + "/a/b";
  const int32_t hdbc = zvz_Connect(("sqlite:" + nested).c_str());
  ASSERT_GT(hdbc, 0) << zvz_LastError(0);
  EXPECT_STREQ(zvz_LastError(0), "");
  EXPECT_TRUE(fs::is_regular_file(nested + "/TESK_SYS.db"));
  EXPECT_TRUE(fs::is_regular_file(nested + "/TESK_DATA.db"));
  // TESK_SYS is selected: an unqualified new table lands there.
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table PROBE(A)"), 1) << zvz_LastError(hdbc);
  // The count is taken from the schema of TESK_SYS by name, so it is 1 only if PROBE went there
  // and nothing else is in it.
  const int32_t hstmt = ExecSQL(hdbc, "Select count(*) From TESK_SYS.sqlite_schema");
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  EXPECT_EQ(fetch(hstmt, 1), "1");
  odbc_FreeStmtHandle(hstmt);
  zvz_Disconnect(hdbc);
}

// The third connection is opened after the first is closed and must still get a higher number than
// the second. A stale handle therefore cannot come to mean a newer connection.
TEST(ConnectTest, HandlesCountUpAndAreNotGivenTwice) {
  TempFolder folder;
  const int32_t first = zvz_Connect(folder.target().c_str());
  const int32_t second = zvz_Connect(folder.target().c_str());
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  zvz_Disconnect(first);
  const int32_t third = zvz_Connect(folder.target().c_str());
  EXPECT_GT(third, second);
  zvz_Disconnect(second);
  zvz_Disconnect(third);
}

// A refused connect returns 0 and so has no handle of its own; its reason is read under handle 0.
TEST(ConnectTest, RefusedTargetsSayWhy) {
  struct Case {
    const char* name;
    const char* target;
  };
  const Case cases[] = {
      {"null", nullptr},
      {"empty", ""},
      {"no folder", "sqlite:"},
      {"unknown scheme", "mysql:x"},
      {"odbc not built in", "odbc:DSN=nothing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zvz_Connect(c.target), 0) << c.name;
    EXPECT_STRNE(zvz_LastError(0), "") << c.name;
  }
}

TEST(ConnectTest, ShownTargetsHideThePassword) {
  const char* target = "odbc:DRIVER={NoSuchDriver};UID=u;PWD=hunter2;";
  char buffer[64];
  // The password is replaced by three stars whatever its length, and the returned length is that
  // of the shown text, not of the target.
  const int32_t length = zvz_ShownTarget(target, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "odbc:DRIVER={NoSuchDriver};UID=u;PWD=***;");
  EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer)));
  // Room for five characters and the NUL, so the text is cut after "odbc:". The return value stays
  // the full length, as it does with no buffer at all, which lets a caller ask for the size first.
  char small[6] = "xxxxx";
  EXPECT_EQ(zvz_ShownTarget(target, small, sizeof small), length);
  EXPECT_STREQ(small, "odbc:");
  EXPECT_EQ(zvz_ShownTarget(target, nullptr, 0), length);
  EXPECT_EQ(zvz_ShownTarget(nullptr, buffer, sizeof buffer), 0);
  // The failed connect must not give the password away through its error text either.
  EXPECT_EQ(zvz_Connect(target), 0);
  EXPECT_EQ(std::string(zvz_LastError(0)).find("hunter2"), std::string::npos) << zvz_LastError(0);
}

// The connect fails as a whole when one of its files is unreadable as a database, and the error
// has to name that file.
TEST(ConnectTest, AFileThatIsNoDatabaseFailsTheConnect) {
  TempFolder folder;
  std::ofstream(folder.path() + "/TESK_DATA.db") << "this is not a database, not at all....";
  EXPECT_EQ(zvz_Connect(folder.target().c_str()), 0);
  EXPECT_NE(std::string(zvz_LastError(0)).find("TESK_DATA.db"), std::string::npos)
      << zvz_LastError(0);
}

TEST(ConnectTest, OtherDatabaseFilesWithPlainNamesJoin) {
  TempFolder folder;
  for (const char* name : {"EXTRA.db", "bad name.db", "1X.db", "NOTES.txt"}) {
    // The unnamed stream creates the file and closes it at the end of the statement, before the
    // connect looks at the folder.
    std::ofstream(folder.path() + "/" + name);  // empty files are empty databases
  }
  const int32_t hdbc = zvz_Connect(folder.target().c_str());
  ASSERT_GT(hdbc, 0) << zvz_LastError(0);
  EXPECT_EQ(sysUseDataBase(hdbc, "EXTRA"), 1);
  // Only EXTRA.db has both the extension and a plain name; a blank, a leading digit or another
  // extension keeps the others out without failing the connect. This refusal also leaves EXTRA
  // selected.
  EXPECT_EQ(sysUseDataBase(hdbc, "NOTES"), 0);
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table T(A)"), 1) << zvz_LastError(hdbc);
  // The table was created without a database name, so finding it as EXTRA.T shows that the
  // selection decided where it went.
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Insert Into EXTRA.T Values (7)"), 1) << zvz_LastError(hdbc);
  zvz_Disconnect(hdbc);
}

class SelectionTest : public ConnectionTest {};

// Both databases hold a table of the same name with a different row, so an unqualified Select
// tells which one is selected. TESK_SYS is set up last and stays selected through the refusals.
TEST_F(SelectionTest, RefusedNamesChangeNothing) {
  exec("TESK_DATA", "Create Table WHERE_AM_I(A)");
  exec("Insert Into WHERE_AM_I Values ('data')");
  exec("TESK_SYS", "Create Table WHERE_AM_I(A)");
  exec("Insert Into WHERE_AM_I Values ('sys')");
  const char* refused[] = {nullptr,  "",     "../x",   "a b",      "TESK_SYS.db",
                           "/tmp/x", "1ABC", "NOSUCH", "TESK_SYS;"};
  for (const char* name : refused) {
    EXPECT_EQ(sysUseDataBase(hdbc_, name), 0) << (name ? name : "NULL");
    EXPECT_STRNE(zvz_LastError(hdbc_), "");
    EXPECT_EQ(query("Select A From WHERE_AM_I", 1), Rows{{"sys"}}) << (name ? name : "NULL");
  }
  // The name "../x" must not have created a database file outside the folder.
  EXPECT_FALSE(fs::exists(folder_.path() + "/../x.db"));
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 1);
  EXPECT_STREQ(zvz_LastError(hdbc_), "");
  EXPECT_EQ(query("Select A From WHERE_AM_I", 1), Rows{{"data"}});
}

// Both statements must fail and also have no effect: no new file appears, and TESK_DATA can still
// be selected afterwards.
TEST_F(SelectionTest, StatementsMayNotAttachOrDetach) {
  const std::string attach = "Attach '" + folder_.path() + "/OTHER.db' As OTHER";
  EXPECT_EQ(odbc_ExecSQL(hdbc_, attach.c_str()), 0);
  EXPECT_EQ(odbc_ExecSQL(hdbc_, "Detach TESK_DATA"), 0);
  EXPECT_FALSE(fs::exists(folder_.path() + "/OTHER.db"));
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 1);
}

class HandleTest : public ConnectionTest {};

TEST_F(HandleTest, UnknownHandlesAreHarmless) {
  char buffer[] = "    ";
  const int32_t bad[] = {0, -1, 999999};
  for (const int32_t handle : bad) {
    EXPECT_EQ(sysUseDataBase(handle, "TESK_DATA"), 0);
    EXPECT_EQ(ExecSQL(handle, "Select 1"), 0);
    EXPECT_EQ(odbc_ExecSQL(handle, "Select 1"), 0);
    // The failure value is -1 here because 0 is a proper answer, that of a table without numbers.
    EXPECT_EQ(odbc_GetMaxNo(handle, "A", "B"), -1);
    EXPECT_EQ(odbc_BeginTrans(handle), 0);
    EXPECT_EQ(odbc_CommitTrans(handle), 0);
    EXPECT_EQ(odbc_RollbackTrans(handle), 0);
    EXPECT_EQ(sysBufferTableMoveFrist(handle), 0);
    EXPECT_EQ(sysBufferTableMoveNext(handle), 0);
    EXPECT_EQ(sysBufferTableGetData(handle, 1, buffer), 0);
    // The buffer is emptied even when the read fails, so a caller that ignores the result does not
    // take old content for a value.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(odbc_FreeStmtHandle(handle), 0);
    // Handle 0 asks for the count over all connections, so this also expects that no statement is
    // open anywhere at this point.
    EXPECT_EQ(zvz_OpenStatementCount(handle), 0);
    zvz_Disconnect(handle);
  }
  EXPECT_STRNE(zvz_LastError(999999), "");
  EXPECT_EQ(ExecSQL(hdbc_, nullptr), 0);
  EXPECT_EQ(odbc_ExecSQL(hdbc_, nullptr), 0);
}

TEST_F(HandleTest, FreeingTwiceAndReadingAFreedStatementDoNothing) {
  const int32_t hstmt = ExecSQL(hdbc_, "Select 'x'");
  ASSERT_GT(hstmt, 0);
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  EXPECT_EQ(odbc_FreeStmtHandle(hstmt), 1);
  EXPECT_EQ(odbc_FreeStmtHandle(hstmt), 0);
  char buffer[] = "   ";
  EXPECT_EQ(sysBufferTableGetData(hstmt, 1, buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
  // A null buffer is accepted along with a freed handle.
  EXPECT_EQ(sysBufferTableGetData(hstmt, 1, nullptr), 0);
}

TEST_F(HandleTest, OpenStatementsAreCountedAndGoWithTheirConnection) {
  const int32_t other = zvz_Connect(folder_.target().c_str());
  ASSERT_GT(other, 0);
  // The total covers the whole process, so the test compares against this starting value instead
  // of fixed numbers.
  const int32_t before = zvz_OpenStatementCount(0);
  const int32_t a = ExecSQL(hdbc_, "Select 1");
  const int32_t b = ExecSQL(hdbc_, "Select 2");
  const int32_t c = ExecSQL(other, "Select 3");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  ASSERT_GT(c, b);
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 2);
  EXPECT_EQ(zvz_OpenStatementCount(other), 1);
  EXPECT_EQ(zvz_OpenStatementCount(0), before + 3);
  EXPECT_EQ(ExecSQL(hdbc_, "Select From Nothing"), 0);  // a failed query opens nothing
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 2);
  odbc_FreeStmtHandle(a);
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 1);
  zvz_Disconnect(other);
  // Of the three statements, a was freed and c went with its connection, which leaves b.
  EXPECT_EQ(zvz_OpenStatementCount(0), before + 1);
  EXPECT_EQ(sysBufferTableMoveNext(c), 0);
  EXPECT_EQ(odbc_FreeStmtHandle(c), 0);
  // Closing the other connection must not disturb b, whose rows can still be read.
  EXPECT_TRUE(sysBufferTableMoveNext(b));
  EXPECT_EQ(fetch(b, 1), "2");
}

TEST(DbsFlagTest, IsOneUntilSet) {
  EXPECT_EQ(odbc_GetDbsFlag(), 1);
  zvz_SetDbsFlag(2);
  EXPECT_EQ(odbc_GetDbsFlag(), 2);
  // The flag belongs to no connection, so it is set back to 1 for the tests that run later in the
  // same process.
  zvz_SetDbsFlag(1);
}

}  // namespace
}  // namespace zavazaz::testing
