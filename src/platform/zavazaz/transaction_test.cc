// Transactions over every database of a connection, between connections,
// and odbc_GetMaxNo.
#include <chrono>
#include <thread>

#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

// A table in each database, and a second connection to look from.
class TransactionTest : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    exec("Create Table TESK_SYS.SMTN(ST01)");
    exec("Create Table TESK_DATA.XTJS(CL00 Integer, JS01 Text)");
    observer_ = zvz_Connect(folder_.target().c_str());
    ASSERT_GT(observer_, 0);
  }
  void TearDown() override {
    zvz_Disconnect(observer_);
    ConnectionTest::TearDown();
  }

  // What another connection sees: the rows of both tables.
  Rows seen() {
    Rows rows = query(observer_, "Select ST01 From TESK_SYS.SMTN", 1);
    const Rows data = query(observer_, "Select JS01 From TESK_DATA.XTJS", 1);
    rows.insert(rows.end(), data.begin(), data.end());
    return rows;
  }

  void writeBoth() {
    exec("TESK_SYS", "Insert Into SMTN Values ('sys')");
    exec("TESK_DATA", "Insert Into XTJS Values (1, 'data')");
    exec("TESK_SYS", "Select 1");  // the component returns to TESK_SYS before committing
  }

  int32_t observer_ = 0;
};

TEST_F(TransactionTest, OneTransactionCoversBothDatabases) {
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  writeBoth();
  EXPECT_EQ(seen(), Rows{});
  ASSERT_EQ(odbc_RollbackTrans(hdbc_), 1);
  EXPECT_EQ(seen(), Rows{});
  EXPECT_EQ(query("Select count(*) From XTJS", 1), Rows{{"0"}});

  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  writeBoth();
  ASSERT_EQ(odbc_CommitTrans(hdbc_), 1);
  EXPECT_EQ(seen(), (Rows{{"sys"}, {"data"}}));
}

TEST_F(TransactionTest, OutOfOrderCallsFail) {
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
  EXPECT_STRNE(zvz_LastError(hdbc_), "");
  EXPECT_EQ(odbc_RollbackTrans(hdbc_), 0);
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  EXPECT_EQ(odbc_BeginTrans(hdbc_), 0);
  ASSERT_EQ(odbc_CommitTrans(hdbc_), 1);
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
}

TEST_F(TransactionTest, ACommitTheDatabaseRefusesKeepsNothing) {
  // A deferred foreign key is checked at the commit, which then fails.
  exec("TESK_DATA", "Create Table PARENT(ID Integer Primary Key)");
  exec("Create Table CHILD(PARENTID References PARENT(ID) Deferrable Initially Deferred)");
  exec("Pragma foreign_keys = ON");
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  exec("Insert Into XTJS Values (1, 'data')");
  exec("Insert Into CHILD Values (42)");
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
  EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("FOREIGN KEY"), std::string::npos)
      << zvz_LastError(hdbc_);
  EXPECT_EQ(odbc_RollbackTrans(hdbc_), 0) << "the failed commit rolled back";
  EXPECT_EQ(seen(), Rows{});
  EXPECT_EQ(query("Select count(*) From CHILD", 1), Rows{{"0"}});
}

// SQLite ends the transaction by itself (a conflict clause that rolls back,
// or a statement that ends it): the statements after it would commit one by
// one. They fail instead, the commit fails, and nothing of it is kept.
TEST_F(TransactionTest, ATransactionSqliteEndedKeepsNothing) {
  exec("TESK_DATA", "Create Unique Index XTJS_ROW On XTJS(CL00)");
  for (const char* ending :
       {"Insert Or Rollback Into XTJS Values (1, 'again')", "Rollback", "Commit"}) {
    SCOPED_TRACE(ending);
    exec("Delete From XTJS");
    ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
    writeBoth();
    (void)odbc_ExecSQL(hdbc_, ending);
    EXPECT_EQ(odbc_ExecSQL(hdbc_, "Insert Into XTJS Values (2, 'after')"), 0);
    EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("transaction was lost"), std::string::npos)
        << zvz_LastError(hdbc_);
    EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", "XTJS"), -1);
    EXPECT_EQ(ExecSQL(hdbc_, "Select 1"), 0);
    EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
    EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("transaction was lost"), std::string::npos)
        << zvz_LastError(hdbc_);
    EXPECT_EQ(query(observer_, "Select JS01 From TESK_DATA.XTJS Where CL00 = 2", 1), Rows{});
    // The connection goes on: a new transaction commits.
    ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
    exec("Insert Into XTJS Values (3, 'next')");
    ASSERT_EQ(odbc_CommitTrans(hdbc_), 1) << zvz_LastError(hdbc_);
    exec("Delete From SMTN");
  }
}

TEST_F(TransactionTest, CommitWithAStatementOpen) {
  const int32_t hstmt = ExecSQL(hdbc_, "Select 1 Union All Select 2");
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  writeBoth();
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  EXPECT_TRUE(sysBufferTableMoveNext(hstmt));
  odbc_FreeStmtHandle(hstmt);
  EXPECT_EQ(seen().size(), 2u);
}

TEST_F(TransactionTest, DisconnectRollsBack) {
  const int32_t writer = zvz_Connect(folder_.target().c_str());
  ASSERT_EQ(odbc_BeginTrans(writer), 1);
  ASSERT_EQ(odbc_ExecSQL(writer, "Insert Into XTJS Values (1, 'lost')"), 1);
  zvz_Disconnect(writer);
  EXPECT_EQ(seen(), Rows{});
}

TEST_F(TransactionTest, ASecondWriterWaitsForTheFirst) {
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  exec("TESK_DATA", "Insert Into XTJS Values (1, 'first')");
  // The first user commits a little later, while the second is waiting for
  // the lock: each connection is used by one thread only.
  std::thread first([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(odbc_CommitTrans(hdbc_), 1);
  });
  const int32_t begun = odbc_BeginTrans(observer_);
  first.join();
  ASSERT_EQ(begun, 1) << zvz_LastError(observer_);
  EXPECT_EQ(odbc_GetMaxNo(observer_, "CL00", "XTJS"), 1);
  ASSERT_EQ(odbc_ExecSQL(observer_, "Insert Into XTJS Values (2, 'second')"), 1);
  ASSERT_EQ(odbc_CommitTrans(observer_), 1);
  EXPECT_EQ(query("Select JS01 From XTJS Order By CL00", 1), (Rows{{"first"}, {"second"}}));
}

// A writer who waits longer than the busy timeout is told that another
// transaction stood in the way: a conflict, which running the whole
// transaction again may get past.
TEST_F(TransactionTest, AWriterKeptWaitingTooLongMeetsAConflict) {
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  EXPECT_EQ(odbc_BeginTrans(observer_), 0);
  EXPECT_EQ(zvz_LastFailure(observer_), ZVZ_FAILURE_CONFLICT) << zvz_LastError(observer_);
  ASSERT_EQ(odbc_RollbackTrans(hdbc_), 1);
  // A statement the database refuses for itself is no conflict.
  EXPECT_EQ(odbc_ExecSQL(observer_, "Insert Into NO_SUCH_TABLE Values (1)"), 0);
  EXPECT_EQ(zvz_LastFailure(observer_), ZVZ_FAILURE_FAILED);
}

TEST_F(TransactionTest, MaxNo) {
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", "XTJS"), 0) << "an empty table";
  exec("TESK_DATA", "Insert Into XTJS Values (NULL, 'no number')");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", "XTJS"), 0);
  exec("Insert Into XTJS Values (7, 'a')");
  exec("Insert Into XTJS Values (12, 'b')");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", "XTJS"), 12);
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "cl00", "xtjs"), 12);
  exec("Insert Into XTJS Values (3000000000, 'too big')");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", "XTJS"), -1);

  struct Case {
    const char* name;
    const char* column;
    const char* table;
  };
  const Case refused[] = {
      {"null column", nullptr, "XTJS"},
      {"null table", "CL00", nullptr},
      {"empty", "", "XTJS"},
      {"expression", "CL00) From XTJS --", "XTJS"},
      {"qualified table", "CL00", "TESK_DATA.XTJS"},
      {"blank", "CL 00", "XTJS"},
      {"no such table", "CL00", "NOPE"},
      {"no such column", "NOPE", "XTJS"},
      {"text", "JS01", "XTJS"},
  };
  for (const Case& c : refused) EXPECT_EQ(odbc_GetMaxNo(hdbc_, c.column, c.table), -1) << c.name;
}

}  // namespace
}  // namespace zavazaz::testing
