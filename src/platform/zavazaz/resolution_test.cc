// Unqualified names resolve in the selected database first, then in the
// others, whatever transaction or statement is open.
#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

// T is in both databases; SYSONLY and DATAONLY in one each.
class ResolutionTest : public ConnectionTest {
 protected:
  // Each T holds one row whose A names its database, so the value alone shows which T a query
  // read. SYSCOLUMN exists only in TESK_SYS.T and DATACOLUMN only in TESK_DATA.T, so a statement
  // that reaches the wrong T fails on the column.
  void SetUp() override {
    ConnectionTest::SetUp();
    exec("Create Table TESK_SYS.T(A, SYSCOLUMN)");
    exec("Create Table TESK_DATA.T(A, DATACOLUMN)");
    exec("Insert Into TESK_SYS.T Values ('sys', 1)");
    exec("Insert Into TESK_DATA.T Values ('data', 2)");
    exec("Create Table TESK_SYS.SYSONLY(A)");
    exec("Create Table TESK_DATA.DATAONLY(A)");
    // These two inserts leave the database out, so the fixture itself already needs names to
    // resolve in whichever database has them.
    exec("Insert Into SYSONLY Values ('sys only')");
    exec("Insert Into DATAONLY Values ('data only')");
  }

  // A result without exactly one row comes back as a text such as "<0 rows>", so EXPECT_EQ prints
  // the count and rows[0] is not read from an empty result.
  std::string valueOf(const std::string& sql) {
    const Rows rows = query(sql, 1);
    return rows.size() == 1 ? rows[0][0] : "<" + std::to_string(rows.size()) + " rows>";
  }
};

TEST_F(ResolutionTest, TheSelectedDatabaseComesFirst) {
  struct Case {
    const char* name;
    const char* database;
    const char* sql;
    const char* expected;
  };
  // The join shows how the values identify the tables: 'data' from T and 'data only' from DATAONLY
  // give "datadata only". Aliases, common tables, columns and strings spelt like T must keep their
  // own meaning.
  const Case cases[] = {
      {"plain", "TESK_DATA", "Select A From T", "data"},
      {"plain", "TESK_SYS", "Select A From T", "sys"},
      {"quoted", "TESK_DATA", "Select A From \"T\"", "data"},
      {"bracketed", "TESK_DATA", "Select A From [t]", "data"},
      {"column only in the selected one", "TESK_DATA", "Select DATACOLUMN From T", "2"},
      {"qualified stays", "TESK_DATA", "Select A From TESK_SYS.T", "sys"},
      {"table as qualifier", "TESK_DATA", "Select T.A From T", "data"},
      {"alias", "TESK_DATA", "Select X.A From T X", "data"},
      {"alias spelt like the table", "TESK_DATA", "Select T.A From SYSONLY As T", "sys only"},
      {"subquery", "TESK_DATA", "Select (Select A From T) From DATAONLY", "data"},
      {"join", "TESK_DATA", "Select T.A || D.A From T, DATAONLY D", "datadata only"},
      {"common table spelt like the table", "TESK_DATA",
       "With T As (Select 'cte' As A) Select A From T", "cte"},
      {"column spelt like the table", "TESK_DATA", "Select T From (Select 'col' As T)", "col"},
      {"string spelt like the table", "TESK_DATA", "Select 'T' From T", "T"},
      {"the schema table follows", "TESK_DATA",
       "Select count(*) From sqlite_master Where name = 'DATAONLY'", "1"},
      {"only in another database", "TESK_DATA", "Select A From SYSONLY", "sys only"},
      {"only in another database", "TESK_SYS", "Select A From DATAONLY", "data only"},
  };
  for (const Case& c : cases) {
    // Selected anew for each case because the cases switch databases. A failed selection ends the
    // test, since the value read next would say nothing about the order.
    ASSERT_EQ(sysUseDataBase(hdbc_, c.database), 1);
    EXPECT_EQ(valueOf(c.sql), c.expected) << c.name << " in " << c.database << ": " << c.sql;
  }
}

TEST_F(ResolutionTest, TablesAreReachableWithoutSelecting) {
  // A host of kind 2 never selects: TESK_SYS stays selected.
  EXPECT_EQ(valueOf("Select A From DATAONLY"), "data only");
  EXPECT_EQ(valueOf("Select A From SYSONLY"), "sys only");
  EXPECT_EQ(valueOf("Select A From T"), "sys");
}

TEST_F(ResolutionTest, WritesAndCreationsGoToTheSelectedDatabase) {
  // The new row has no DATACOLUMN. Once the row 'data' is deleted, the update sets 3 in the one
  // row left, which reads 'data 2' || 3, hence "data 23" below. A delete that missed this T would
  // give "<2 rows>".
  exec("TESK_DATA", "Insert Into T(A) Values ('data 2')");
  exec("Delete From T Where A = 'data'");
  exec("Update T Set DATACOLUMN = 3");
  exec("Create Table NEWTABLE(A)");
  exec("Create Index NEWINDEX On NEWTABLE(A)");
  // The selection moves away, so the checks below qualify their tables.
  exec("TESK_SYS", "Select 1");
  EXPECT_EQ(valueOf("Select A || DATACOLUMN From TESK_DATA.T"), "data 23");
  EXPECT_EQ(valueOf("Select A From TESK_SYS.T"), "sys");
  // One row for NEWTABLE and one for NEWINDEX.
  EXPECT_EQ(valueOf("Select count(*) From TESK_DATA.sqlite_schema Where name Like 'NEW%'"), "2");
}

TEST_F(ResolutionTest, SelectionWorksInsideATransaction) {
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  exec("TESK_DATA", "Insert Into T(A) Values ('in transaction')");
  // The fixture's row and the uncommitted one.
  EXPECT_EQ(valueOf("Select count(*) From T"), "2");
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 1);
  EXPECT_EQ(valueOf("Select A From T"), "sys");
  ASSERT_EQ(odbc_CommitTrans(hdbc_), 1);
  EXPECT_EQ(valueOf("Select count(*) From TESK_DATA.T"), "2");
}

TEST_F(ResolutionTest, AnOpenStatementKeepsItsTables) {
  const int32_t hstmt = ExecSQL(hdbc_, "Select A From T");  // TESK_SYS
  ASSERT_GT(hstmt, 0);
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  // Selecting while the statement is on its row must change new queries only: the same SQL text
  // now gives "data", while the open handle still gives "sys".
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 1);
  EXPECT_EQ(valueOf("Select A From T"), "data");
  EXPECT_EQ(fetch(hstmt, 1), "sys");
  ASSERT_TRUE(sysBufferTableMoveFrist(hstmt));  // runs again, on the same table
  EXPECT_EQ(fetch(hstmt, 1), "sys");
  odbc_FreeStmtHandle(hstmt);

  // The other direction: opened on TESK_DATA and run again while TESK_SYS is selected.
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 1);
  const int32_t data = ExecSQL(hdbc_, "Select A From T");
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 1);
  ASSERT_TRUE(sysBufferTableMoveFrist(data));
  EXPECT_EQ(fetch(data, 1), "data");
  odbc_FreeStmtHandle(data);
}

TEST_F(ResolutionTest, MaxNoFollowsTheSelection) {
  exec("TESK_SYS", "Insert Into T(A, SYSCOLUMN) Values ('x', 10)");
  exec("TESK_DATA", "Insert Into T(A, DATACOLUMN) Values ('x', 20)");
  // TESK_DATA is still selected from the last insert. The fixture's 2 and the new 20 give 20; in
  // TESK_SYS, 1 and 10 give 10.
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "DATACOLUMN", "T"), 20);
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 1);
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "SYSCOLUMN", "T"), 10);
}

}  // namespace
}  // namespace zavazaz::testing
