// The trace hook and the fault injector.
#include "testing/test_support.h"
#include "zavazaz/zavazaz_testing.h"

namespace zavazaz::testing {
namespace {

// Records every traced call as one line: "hdbc operation arg arg ...".
class Recorder {
 public:
  // Has the plain function form that zvz_SetTrace takes, so the Recorder to fill arrives as the
  // context and must outlive the hook.
  static void record(void* context, int32_t hdbc, const char* operation, const zvz_TraceArg* args,
                     int32_t count) {
    std::string line = std::to_string(hdbc) + " " + operation;
    for (int32_t i = 0; i < count; ++i) {
      // A non-null text marks a text argument. The brackets keep an empty text visible and show
      // trailing blanks: a null database name is recorded as " []", column 2 as " 2".
      line += args[i].text ? " [" + std::string(args[i].text) + "]"
                           : " " + std::to_string(args[i].number);
    }
    static_cast<Recorder*>(context)->lines.push_back(line);
  }

  std::vector<std::string> lines;
};

class TraceTest : public ConnectionTest {};

TEST_F(TraceTest, SeesEveryComponentOperationWithItsArguments) {
  exec("TESK_DATA", "Create Table XTJS(CL00, JS01)");
  exec("Insert Into XTJS Values (1, 'A')");
  Recorder recorder;
  zvz_SetTrace(&Recorder::record, &recorder);

  EXPECT_EQ(odbc_GetDbsFlag(), 1);
  // From here most results go unchecked, since the test compares what the hook was told and in
  // which order.
  sysUseDataBase(hdbc_, "TESK_DATA");
  const int32_t hstmt = ExecSQL(hdbc_, "Select CL00, JS01 From XTJS ");
  sysBufferTableMoveFrist(hstmt);
  char buffer[] = "          ";
  sysBufferTableGetData(hstmt, 2, buffer);
  sysBufferTableMoveNext(hstmt);
  odbc_FreeStmtHandle(hstmt);
  odbc_BeginTrans(hdbc_);
  odbc_GetMaxNo(hdbc_, "CL00", "XTJS");
  odbc_ExecSQL(hdbc_, "Insert Into XTJS Values (2, '中')");
  sysUseDataBase(hdbc_, nullptr);
  odbc_CommitTrans(hdbc_);
  odbc_BeginTrans(hdbc_);
  odbc_RollbackTrans(hdbc_);
  odbc_FreeStmtHandle(hstmt);  // unknown by now: no connection to tell
  // The host's own calls are not traced.
  zvz_SetDbsFlag(1);
  zvz_OpenStatementCount(hdbc_);
  zvz_LastError(hdbc_);
  zvz_SetTrace(nullptr, nullptr);
  // Made after the hook is removed, so it must add no line to the recording.
  odbc_GetDbsFlag();

  const std::string h = std::to_string(hdbc_);
  const std::vector<std::string> expected = {
      "0 odbc_GetDbsFlag",
      h + " sysUseDataBase [TESK_DATA]",
      h + " ExecSQL [Select CL00, JS01 From XTJS ]",
      h + " sysBufferTableMoveFrist",
      h + " sysBufferTableGetData 2",
      h + " sysBufferTableMoveNext",
      h + " odbc_FreeStmtHandle",
      h + " odbc_BeginTrans",
      h + " odbc_GetMaxNo [CL00] [XTJS]",
      h + " odbc_ExecSQL [Insert Into XTJS Values (2, '中')]",
      h + " sysUseDataBase []",
      h + " odbc_CommitTrans",
      h + " odbc_BeginTrans",
      h + " odbc_RollbackTrans",
      "0 odbc_FreeStmtHandle",
  };
  EXPECT_EQ(recorder.lines, expected);
}

class FaultTest : public ConnectionTest {
 protected:
  // The one row written before any fault is armed is the baseline: a later count of 1 means that
  // nothing was added or removed.
  void SetUp() override {
    ConnectionTest::SetUp();
    exec("TESK_DATA", "Create Table XTJS(CL00, JS01)");
    exec("Insert Into XTJS Values (1, 'A')");
  }
};

// Arming with 2 lets two calls pass and fails the third. Over seven calls the transient mode then
// recovers, giving one failure, while the persistent mode fails calls three to seven, giving five.
TEST_F(FaultTest, TransientFailsOneCallPersistentEveryLaterOne) {
  struct Case {
    const char* name;
    zvz_FaultMode mode;
    std::vector<int32_t> expected;  // odbc_GetDbsFlag, seven times
    int32_t failures;
  };
  const Case cases[] = {
      {"transient", ZVZ_FAULT_TRANSIENT, {1, 1, 0, 1, 1, 1, 1}, 1},
      {"persistent", ZVZ_FAULT_PERSISTENT, {1, 1, 0, 0, 0, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    // Arming also restarts the failure count: the second case expects 5, not 6, although disarming
    // in between keeps the old count.
    zvz_InjectFault(2, c.mode);
    std::vector<int32_t> results;
    for (int i = 0; i < 7; ++i) results.push_back(odbc_GetDbsFlag());
    EXPECT_EQ(results, c.expected) << c.name;
    EXPECT_EQ(zvz_InjectedFaultCount(), c.failures) << c.name;
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
  }
}

TEST_F(FaultTest, EachOperationFailsAsADeadConnectionShows) {
  const int32_t hstmt = ExecSQL(hdbc_, "Select CL00 From XTJS");
  // The statement gets a current row first, so the failures below come from the injector and not
  // from a missing row.
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  char buffer[] = "        ";
  zvz_InjectFault(0, ZVZ_FAULT_PERSISTENT);
  EXPECT_EQ(odbc_GetDbsFlag(), 0);
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 0);
  EXPECT_EQ(ExecSQL(hdbc_, "Select 1"), 0);
  EXPECT_EQ(sysBufferTableMoveFrist(hstmt), 0);
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
  EXPECT_EQ(sysBufferTableGetData(hstmt, 1, buffer), 0);
  // A failed read still writes an empty string over the blanks, so a caller that ignores the
  // result finds no stale text.
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(odbc_ExecSQL(hdbc_, "Delete From XTJS"), 0);
  // Failure is -1 here because 0 is a valid answer, the one for an empty table.
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", "XTJS"), -1);
  EXPECT_EQ(odbc_BeginTrans(hdbc_), 0);
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
  EXPECT_EQ(odbc_RollbackTrans(hdbc_), 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "injected fault");
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 1) << "ExecSQL prepared nothing";
  // A failing free still releases the statement.
  EXPECT_EQ(odbc_FreeStmtHandle(hstmt), 0);
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 0);
  // Eleven operations failed above and the free is the twelfth; zvz_LastError and
  // zvz_OpenStatementCount are not counted.
  EXPECT_EQ(zvz_InjectedFaultCount(), 12);

  zvz_InjectFault(0, ZVZ_FAULT_OFF);
  EXPECT_EQ(zvz_InjectedFaultCount(), 12) << "disarming keeps the count";
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 1);
  EXPECT_EQ(query("Select CL00 From XTJS", 1), Rows{{"1"}}) << "nothing was deleted";
  EXPECT_EQ(odbc_BeginTrans(hdbc_), 1) << "no transaction was left open";
  EXPECT_EQ(odbc_RollbackTrans(hdbc_), 1);
}

TEST_F(FaultTest, AFailingCommitRollsBack) {
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  exec("Insert Into XTJS Values (2, 'B')");
  // Fails just the commit. The rollback after it reaches the library unharmed and returns 0
  // because the failed commit has already ended the transaction.
  zvz_InjectFault(0, ZVZ_FAULT_TRANSIENT);
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
  EXPECT_EQ(odbc_RollbackTrans(hdbc_), 0) << "nothing is left to roll back";
  EXPECT_EQ(query("Select CL00 From XTJS", 1), Rows{{"1"}});
}

// The hook runs before the injector decides, so a call that fails by injection is recorded like
// one that succeeds.
TEST_F(FaultTest, TheTraceSeesTheFailedAttempt) {
  Recorder recorder;
  zvz_SetTrace(&Recorder::record, &recorder);
  zvz_InjectFault(0, ZVZ_FAULT_TRANSIENT);
  EXPECT_EQ(ExecSQL(hdbc_, "Select 1"), 0);
  zvz_SetTrace(nullptr, nullptr);
  EXPECT_EQ(recorder.lines,
            std::vector<std::string>{std::to_string(hdbc_) + " ExecSQL [Select 1]"});
}

// A sweep as the component's tests run it: every call of a small save fails
// in turn; the save either commits whole or leaves nothing behind.
TEST_F(FaultTest, ASweepOverASaveNeverHalfWrites) {
  // The save makes seven counted calls, so after = 0 to 6 each hit one of them. With after = 7 no
  // fault strikes, the save commits its two rows beside the first one, and the loop ends.
  for (int32_t after = 0;; ++after) {
    zvz_InjectFault(after, ZVZ_FAULT_PERSISTENT);
    sysUseDataBase(hdbc_, "TESK_DATA");
    odbc_BeginTrans(hdbc_);
    // Under a fault this is -1 + 1 = 0, which does no harm: the fault is persistent, so the
    // inserts that would use the number fail too.
    const int32_t next = odbc_GetMaxNo(hdbc_, "CL00", "XTJS") + 1;
    odbc_ExecSQL(hdbc_, ("Insert Into XTJS Values (" + std::to_string(next) + ", 'x')").c_str());
    odbc_ExecSQL(hdbc_,
                 ("Insert Into XTJS Values (" + std::to_string(next + 1) + ", 'y')").c_str());
    sysUseDataBase(hdbc_, "TESK_SYS");
    odbc_CommitTrans(hdbc_);
    const bool injected = zvz_InjectedFaultCount() > 0;
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    // The result is not checked: after a commit, or a failed commit that rolled back, there is
    // nothing left to undo.
    odbc_RollbackTrans(hdbc_);  // what a dead connection's end would do
    EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 0);
    // The table is named with its database because the current one depends on which call failed.
    const Rows rows = query("Select count(*) From TESK_DATA.XTJS", 1);
    if (!injected) {
      EXPECT_EQ(rows, Rows{{"3"}}) << "the save without faults";
      break;
    }
    EXPECT_EQ(rows, Rows{{"1"}}) << "fault after " << after << " calls";
  }
}

}  // namespace
}  // namespace zavazaz::testing
