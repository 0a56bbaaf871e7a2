// Large results on real servers: read whole, or in bounded pieces where the
// connection string turns psqlODBC's declare/fetch mode on, and either way
// able to go back to their first row; the later fetches that go to the
// server are watched like the query itself.
#include <csignal>
#include <string>
#include <vector>

#include "testing/test_servers.h"
#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

// More rows than the driver reads from the server at a time, twice over.
constexpr int kRows = 2500;
// The rows of the query, "1" .. "2500" and their texts; the marker tells
// its server cursor apart from that of a query that looks for it.
const std::string kManyRows =
    "With d(n) As (Select 0 Union All Select 1 Union All Select 2 Union All Select 3"
    " Union All Select 4 Union All Select 5 Union All Select 6 Union All Select 7"
    " Union All Select 8 Union All Select 9)"
    " Select x.n, Concat('ZQMARK', x.n) From (Select a.n * 1000 + b.n * 100 + c.n * 10 + e.n + 1"
    " As n From d a, d b, d c, d e) x Where x.n <= " +
    std::to_string(kRows) + " Order By x.n";

bool IsPostgreSql(const TestServer& server) { return std::string(server.name) == "PostgreSql"; }

class BoundedReadsTest : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    TargetOrSkip(GetParam(), &target_);
    if (target_.empty()) return;
    hdbc_ = connect(target_);
  }
  void TearDown() override {
    for (const int32_t hdbc : connections_) zvz_Disconnect(hdbc);
    EXPECT_EQ(zvz_OpenStatementCount(0), 0);
  }

  int32_t connect(const std::string& target) {
    const int32_t hdbc = zvz_Connect(target.c_str());
    EXPECT_GT(hdbc, 0) << zvz_LastError(0);
    connections_.push_back(hdbc);
    return hdbc;
  }

  // Moves HSTMT on COUNT times; false when a move gives no row.
  static bool moveOn(int32_t hstmt, int count) {
    for (int i = 0; i < count; ++i) {
      if (sysBufferTableMoveNext(hstmt) != 1) return false;
    }
    return true;
  }

  // The server cursors of HDBC's session that hold the query of kManyRows.
  std::string openCursors(int32_t hdbc) {
    const Rows rows =
        ReadRows(hdbc, "Select Count(*) From pg_cursors Where statement Like '%ZQ' || 'MARK%'", 1);
    return rows.empty() ? "" : rows[0][0];
  }

  std::string target_;
  int32_t hdbc_ = 0;
  std::vector<int32_t> connections_;
};

// What turns psqlODBC's declare/fetch mode on, added to a target.
constexpr char kInPieces[] = "UseDeclareFetch=1;Fetch=1000;";

// The targets of a server: as it is, and on PostgreSQL with its results
// read in pieces.
std::vector<std::string> Targets(const TestServer& server, const std::string& target) {
  if (!IsPostgreSql(server)) return {target};
  return {target, target + kInPieces};
}

// The first row again after rows were read: from the middle of the result,
// from its end, and inside a transaction.
TEST_P(BoundedReadsTest, MovingFirstAfterReadingRowsGivesTheFirstRowAgain) {
  for (const std::string& target : Targets(GetParam(), target_)) {
    const int32_t hdbc = connect(target);
    for (const bool inTransaction : {false, true}) {
      SCOPED_TRACE(target + (inTransaction ? " in a transaction" : " outside a transaction"));
      if (inTransaction) {
        ASSERT_EQ(odbc_BeginTrans(hdbc), 1) << zvz_LastError(hdbc);
      }
      const int32_t hstmt = ExecSQL(hdbc, kManyRows.c_str());
      ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
      ASSERT_TRUE(moveOn(hstmt, 1500)) << zvz_LastError(hdbc);
      EXPECT_EQ(fetch(hstmt, 1), "1500");
      ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1) << zvz_LastError(hdbc);
      EXPECT_EQ(fetch(hstmt, 1), "1");
      EXPECT_EQ(fetch(hstmt, 2), "ZQMARK1");
      ASSERT_TRUE(moveOn(hstmt, kRows - 1)) << zvz_LastError(hdbc);
      EXPECT_EQ(fetch(hstmt, 1), std::to_string(kRows));
      EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
      ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1) << zvz_LastError(hdbc);
      EXPECT_EQ(fetch(hstmt, 1), "1");
      ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
      EXPECT_EQ(fetch(hstmt, 1), "2");
      odbc_FreeStmtHandle(hstmt);
      if (inTransaction) {
        ASSERT_EQ(odbc_CommitTrans(hdbc), 1) << zvz_LastError(hdbc);
      }
    }
  }
}

// On PostgreSQL a result is read whole unless the connection string turns
// the driver's mode on; it is then a cursor on the server while it is read,
// closed with its statement.
TEST_P(BoundedReadsTest, TheDriversModeMakesAResultACursorOnTheServer) {
  if (!IsPostgreSql(GetParam())) GTEST_SKIP() << "MariaDB's results are read whole";
  struct Case {
    const char* added;    // to the target
    const char* cursors;  // that hold the query while it is read
  };
  const Case cases[] = {{"", "0"}, {kInPieces, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    const int32_t hdbc = connect(target_ + c.added);
    const int32_t hstmt = ExecSQL(hdbc, kManyRows.c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
    ASSERT_TRUE(moveOn(hstmt, 10));
    EXPECT_EQ(openCursors(hdbc), c.cursors);
    ASSERT_TRUE(moveOn(hstmt, kRows - 10));
    EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
    odbc_FreeStmtHandle(hstmt);
    EXPECT_EQ(openCursors(hdbc), "0");
  }
}

// Interrupts the query of the connection it listens to at its call number
// interruptAt (0: never), counting its calls.
struct InterruptingListener {
  int calls = 0;
  int interruptAt = 0;

  static int32_t hook(void* context, int32_t /*hdbc*/) {
    auto* self = static_cast<InterruptingListener*>(context);
    return ++self->calls == self->interruptAt ? ZVZ_PROGRESS_INTERRUPT : ZVZ_PROGRESS_CONTINUE;
  }
};

// A server that stalls after the first rows came: the fetch that goes to it
// for more is watched, cancelled and given up on like a stalled query.
TEST_P(BoundedReadsTest, AServerThatStallsDuringALaterFetchIsGivenUpOn) {
  if (!IsPostgreSql(GetParam())) GTEST_SKIP() << "MariaDB's results are read whole";
  hdbc_ = connect(target_ + kInPieces);
  const pid_t pid =
      static_cast<pid_t>(std::stol(ReadRows(hdbc_, "Select pg_backend_pid()", 1).at(0).at(0)));
  InterruptingListener listener;
  ASSERT_EQ(zvz_SetProgressHook(hdbc_, &InterruptingListener::hook, &listener), 1);
  const int32_t hstmt = ExecSQL(hdbc_, kManyRows.c_str());
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  ASSERT_TRUE(moveOn(hstmt, 10));
  listener.interruptAt = listener.calls + 20;
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // The rows the driver holds still come; the move that needs the server
  // comes back while the process is still stopped.
  int rows = 10;
  while (sysBufferTableMoveNext(hstmt) == 1) ++rows;
  const std::string reason = zvz_LastError(hdbc_);
  ::kill(pid, SIGCONT);
  EXPECT_LT(rows, kRows);
  EXPECT_NE(reason.find("the connection is lost"), std::string::npos) << reason;
  EXPECT_GE(listener.calls, listener.interruptAt);
  odbc_FreeStmtHandle(hstmt);
  ASSERT_EQ(zvz_SetProgressHook(hdbc_, nullptr, nullptr), 1);
  EXPECT_EQ(ExecSQL(hdbc_, "Select 1"), 0);
  EXPECT_EQ(ReadRows(connect(target_ + kInPieces), "Select 'new'", 1), Rows{{"new"}});
}

// Without a stop, the hook lets every row of a result through.
TEST_P(BoundedReadsTest, AWatchedResultKeepsEveryRow) {
  for (const std::string& target : Targets(GetParam(), target_)) {
    SCOPED_TRACE(target);
    const int32_t hdbc = connect(target);
    InterruptingListener listener;
    ASSERT_EQ(zvz_SetProgressHook(hdbc, &InterruptingListener::hook, &listener), 1);
    const Rows rows = ReadRows(hdbc, kManyRows, 2);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
    for (int n = 1; n <= kRows; ++n) {
      ASSERT_EQ(rows[n - 1],
                (std::vector<std::string>{std::to_string(n), "ZQMARK" + std::to_string(n)}));
    }
    ASSERT_EQ(zvz_SetProgressHook(hdbc, nullptr, nullptr), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, BoundedReadsTest, ::testing::ValuesIn(kTestServers),
                         [](const ::testing::TestParamInfo<TestServer>& server) {
                           return std::string(server.param.name);
                         });

}  // namespace
}  // namespace zavazaz::testing
