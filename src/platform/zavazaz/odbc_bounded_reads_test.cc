// Large results on real servers: read whole, or in bounded pieces where the
// connection string turns psqlODBC's declare/fetch mode on, and either way
// able to go back to their first row; the later fetches that go to the
// server are watched like the query itself.
#include <chrono>
#include <csignal>
#include <string>
#include <utility>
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

// What turns psqlODBC's declare/fetch mode on, added to a target: for every
// query, and through the library for the watched queries alone.
constexpr char kInPieces[] = "UseDeclareFetch=1;Fetch=1000;";
constexpr char kSearchInPieces[] = "SearchInPieces=1;";

// The targets of a server: as it is, and on PostgreSQL with its results
// read in pieces.
std::vector<std::string> Targets(const TestServer& server, const std::string& target) {
  if (!IsPostgreSql(server)) return {target};
  return {target, target + kInPieces, target + kSearchInPieces};
}

// The first row again after rows were read: from the middle of the result,
// from its end, and inside a transaction; watched (its next block then read
// ahead, with another query run on the connection meanwhile) or not.
TEST_P(BoundedReadsTest, MovingFirstAfterReadingRowsGivesTheFirstRowAgain) {
  for (const std::string& target : Targets(GetParam(), target_)) {
    const int32_t hdbc = connect(target);
    for (const auto& [watched, inTransaction] :
         {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
      SCOPED_TRACE(target + (watched ? " watched" : "") +
                   (inTransaction ? " in a transaction" : " outside a transaction"));
      InterruptingListener listener;
      ASSERT_EQ(zvz_SetProgressHook(hdbc, watched ? &InterruptingListener::hook : nullptr,
                                    watched ? &listener : nullptr),
                1);
      if (inTransaction) {
        ASSERT_EQ(odbc_BeginTrans(hdbc), 1) << zvz_LastError(hdbc);
      }
      const int32_t hstmt = ExecSQL(hdbc, kManyRows.c_str());
      ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
      ASSERT_TRUE(moveOn(hstmt, 1499)) << zvz_LastError(hdbc);
      if (watched) {
        EXPECT_EQ(ReadRows(hdbc, "Select 'beside'", 1), Rows{{"beside"}});
      }
      ASSERT_TRUE(moveOn(hstmt, 1)) << zvz_LastError(hdbc);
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
      ASSERT_EQ(zvz_SetProgressHook(hdbc, nullptr, nullptr), 1);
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

// The rows of a result longer than the pieces the library asks for, twice
// over (PostgreSQL): "1" .. "12000" and their texts.
constexpr int kLongRows = 12000;
const std::string kLongResult = "Select g, 'ZQLONG' || g From generate_series(1, " +
                                std::to_string(kLongRows) + ") g Order By g";

// The session's state as another connection sees it: "idle in
// transaction" while the driver holds a transaction open around a cursor.
std::string sessionState(int32_t observer, const std::string& pid) {
  const Rows rows = ReadRows(observer, "Select state From pg_stat_activity Where pid = " + pid, 1);
  return rows.empty() ? "" : rows[0][0];
}

std::string backendPid(int32_t hdbc) {
  return ReadRows(hdbc, "Select pg_backend_pid()", 1).at(0).at(0);
}

// Expects the rows FROM .. kLongRows of kLongResult from HSTMT, then its end.
void ExpectLongRowsFrom(int32_t hstmt, int from) {
  for (int n = from; n <= kLongRows; ++n) {
    ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1) << "row " << n;
    ASSERT_EQ(fetch(hstmt, 1), std::to_string(n));
    ASSERT_EQ(fetch(hstmt, 2), "ZQLONG" + std::to_string(n));
  }
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
}

// Where the connection string asks for it, a query that a progress hook
// watches is a cursor on the server while it is read, and goes back to its
// first row from the middle; once its last row was read the cursor is
// closed and the driver's transaction around it ended; going back to the
// first row then runs the query again. Unwatched, or by default, it is read
// whole.
TEST_P(BoundedReadsTest, AWatchedQueryIsReadInPiecesAndEndsItsTransactionAtItsEnd) {
  if (!IsPostgreSql(GetParam())) GTEST_SKIP() << "MariaDB's results are read whole";
  struct Case {
    const char* added;  // to the target
    bool watched;
    const char* whileRead;  // the session's state
  };
  const Case cases[] = {
      {kSearchInPieces, true, "idle in transaction"},
      {"searchinpieces = 1;", true, "idle in transaction"},
      {kSearchInPieces, false, "idle"},
      {"", true, "idle"},
      {"SearchInPieces=0;", true, "idle"},
  };
  const int32_t observer = connect(target_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.added) + (c.watched ? " watched" : " unwatched"));
    const int32_t hdbc = connect(target_ + c.added);
    const std::string pid = backendPid(hdbc);
    InterruptingListener listener;
    if (c.watched) {
      ASSERT_EQ(zvz_SetProgressHook(hdbc, &InterruptingListener::hook, &listener), 1);
    }
    const int32_t hstmt = ExecSQL(hdbc, kLongResult.c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
    ASSERT_TRUE(moveOn(hstmt, 7000));
    EXPECT_EQ(sessionState(observer, pid), c.whileRead);
    // Back to the first row in the middle, then on to the end.
    ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1) << zvz_LastError(hdbc);
    EXPECT_EQ(fetch(hstmt, 1), "1");
    ExpectLongRowsFrom(hstmt, 2);
    EXPECT_EQ(sessionState(observer, pid), "idle");
    ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1) << zvz_LastError(hdbc);
    EXPECT_EQ(fetch(hstmt, 2), "ZQLONG1");
    ExpectLongRowsFrom(hstmt, 2);
    odbc_FreeStmtHandle(hstmt);
    ASSERT_EQ(zvz_SetProgressHook(hdbc, nullptr, nullptr), 1);
  }
}

// By default a watched query is read in pieces where the server's planner
// expects a large result, and whole where it expects a small one, or one
// not quite so small from a parallel plan (which keeps a selective
// search's parallel scan); a statement that is not a Select is never
// explained.
TEST_P(BoundedReadsTest, ByDefaultAWatchedQueryIsReadInPiecesWhereItsResultIsExpectedLarge) {
  if (!IsPostgreSql(GetParam())) GTEST_SKIP() << "MariaDB's results are read whole";
  const struct {
    std::string query;
    const char* whileRead;  // the session's state
  } cases[] = {
      // About 7 MiB expected (200,000 rows of 36 bytes).
      {"Select g, 'ZQLONG' || g From generate_series(1, 200000) g", "idle in transaction"},
      {kLongResult, "idle"},  // about 420 KiB
      {"Values (1, 'a'), (2, 'b')", "idle"},
  };
  const int32_t observer = connect(target_);
  const int32_t hdbc = connect(target_);
  const std::string pid = backendPid(hdbc);
  InterruptingListener listener;
  ASSERT_EQ(zvz_SetProgressHook(hdbc, &InterruptingListener::hook, &listener), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const int32_t hstmt = ExecSQL(hdbc, c.query.c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
    ASSERT_TRUE(moveOn(hstmt, 2));
    EXPECT_EQ(fetch(hstmt, 1), "2");
    EXPECT_EQ(sessionState(observer, pid), c.whileRead);
    odbc_FreeStmtHandle(hstmt);
    EXPECT_EQ(sessionState(observer, pid), "idle");
  }
  // About 6 MiB expected: read in pieces from a serial plan, and whole where
  // the server would run it in parallel (as the session's costs make it).
  ASSERT_EQ(odbc_ExecSQL(observer, "Drop Table If Exists tesk_data.ZT_PARALLEL"), 1);
  ASSERT_EQ(odbc_ExecSQL(observer,
                         "Create Table tesk_data.ZT_PARALLEL As"
                         " Select g, 'ZQLONG' || g As t From generate_series(1, 400000) g"),
            1)
      << zvz_LastError(observer);
  ASSERT_EQ(odbc_ExecSQL(observer, "Analyze tesk_data.ZT_PARALLEL"), 1);
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "parallel" : "serial");
    if (parallel) {
      for (const char* set : {"Set parallel_setup_cost = 0", "Set parallel_tuple_cost = 0",
                              "Set min_parallel_table_scan_size = 0"}) {
        ASSERT_EQ(odbc_ExecSQL(hdbc, set), 1) << zvz_LastError(hdbc);
      }
    }
    const int32_t hstmt = ExecSQL(hdbc, "Select g, t From tesk_data.ZT_PARALLEL Order By g");
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
    ASSERT_TRUE(moveOn(hstmt, 2));
    EXPECT_EQ(fetch(hstmt, 2), "ZQLONG2");
    EXPECT_EQ(sessionState(observer, pid), parallel ? "idle" : "idle in transaction");
    odbc_FreeStmtHandle(hstmt);
  }
  ASSERT_EQ(zvz_SetProgressHook(hdbc, nullptr, nullptr), 1);
  EXPECT_EQ(odbc_ExecSQL(observer, "Drop Table tesk_data.ZT_PARALLEL"), 1);
}

// What else runs on the connection while a watched query's cursor is open
// does not run inside the driver's transaction around the cursor: it is
// committed at once, as without the cursor, and the query still gives every
// row after the current one, whose values stay.
TEST_P(BoundedReadsTest, WhatRunsBesideAWatchedCursorIsCommittedAndTheRowsGoOn) {
  if (!IsPostgreSql(GetParam())) GTEST_SKIP() << "MariaDB's results are read whole";
  const int32_t observer = connect(target_);
  const int32_t reader = connect(target_ + kSearchInPieces);
  ASSERT_EQ(odbc_ExecSQL(observer, "Drop Table If Exists tesk_data.ZT_BESIDE_CURSOR"), 1);
  ASSERT_EQ(odbc_ExecSQL(observer, "Create Table tesk_data.ZT_BESIDE_CURSOR (A Int)"), 1)
      << zvz_LastError(observer);
  struct Case {
    const char* name;
    // Runs beside the cursor on HDBC; true when it ran.
    bool (*beside)(int32_t hdbc);
    int rowsAfter;  // in ZT_BESIDE_CURSOR
  };
  const Case cases[] = {
      {"an insertion",
       [](int32_t hdbc) {
         return odbc_ExecSQL(hdbc, "Insert Into tesk_data.ZT_BESIDE_CURSOR Values (1)") == 1;
       },
       1},
      {"a save",
       [](int32_t hdbc) {
         return odbc_BeginTrans(hdbc) == 1 &&
                odbc_ExecSQL(hdbc, "Insert Into tesk_data.ZT_BESIDE_CURSOR Values (2)") == 1 &&
                odbc_CommitTrans(hdbc) == 1;
       },
       2},
      {"a database selected", [](int32_t hdbc) { return sysUseDataBase(hdbc, "TESK_DATA") == 1; },
       2},
      {"another watched query",
       [](int32_t hdbc) {
         const Rows rows = ReadRows(hdbc, "Select Count(*) From tesk_data.ZT_BESIDE_CURSOR", 1);
         return rows == Rows{{"2"}};
       },
       2},
  };
  InterruptingListener listener;
  ASSERT_EQ(zvz_SetProgressHook(reader, &InterruptingListener::hook, &listener), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t hstmt = ExecSQL(reader, kLongResult.c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(reader);
    ASSERT_TRUE(moveOn(hstmt, 100));
    EXPECT_TRUE(c.beside(reader)) << zvz_LastError(reader);
    EXPECT_EQ(ReadRows(observer, "Select Count(*) From tesk_data.ZT_BESIDE_CURSOR", 1),
              Rows{{std::to_string(c.rowsAfter)}});
    EXPECT_EQ(fetch(hstmt, 1), "100");
    EXPECT_EQ(fetch(hstmt, 2), "ZQLONG100");
    ExpectLongRowsFrom(hstmt, 101);
    ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1) << zvz_LastError(reader);
    EXPECT_EQ(fetch(hstmt, 1), "1");
    odbc_FreeStmtHandle(hstmt);
  }
  // A cursor never moved, and one left open at its last piece.
  for (const int before : {0, kLongRows - 10}) {
    SCOPED_TRACE("after " + std::to_string(before) + " rows");
    const int32_t hstmt = ExecSQL(reader, kLongResult.c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(reader);
    ASSERT_TRUE(moveOn(hstmt, before));
    ASSERT_EQ(odbc_ExecSQL(reader, "Delete From tesk_data.ZT_BESIDE_CURSOR"), 1);
    EXPECT_EQ(ReadRows(observer, "Select Count(*) From tesk_data.ZT_BESIDE_CURSOR", 1),
              Rows{{"0"}});
    ExpectLongRowsFrom(hstmt, before + 1);
    odbc_FreeStmtHandle(hstmt);
    ASSERT_EQ(odbc_ExecSQL(reader, "Insert Into tesk_data.ZT_BESIDE_CURSOR Values (3)"), 1);
  }
  ASSERT_EQ(zvz_SetProgressHook(reader, nullptr, nullptr), 1);
  EXPECT_EQ(odbc_ExecSQL(observer, "Drop Table tesk_data.ZT_BESIDE_CURSOR"), 1);
}

// A stop while a later piece is fetched interrupts the fetch like the query
// (psqlODBC's own cancel does not reach a fetch: the library sends it from a
// session of its own);
// the connection works at once after, with no transaction left open,
// whether the statement is freed first or left open.
TEST_P(BoundedReadsTest, AStopDuringALaterPieceLeavesTheConnectionReady) {
  if (!IsPostgreSql(GetParam())) GTEST_SKIP() << "MariaDB's results are read whole";
  const int32_t observer = connect(target_);
  // The first piece comes at once; the second needs the server to walk
  // through millions of rows.
  const std::string slow =
      "Select g From (Select generate_series(1, 200000000) As g) s"
      " Where g <= 5001 Or g % 50000000 = 0";
  struct Case {
    const char* added;  // to the target
    bool freedFirst;    // else the statement is left open
  };
  const Case cases[] = {{kSearchInPieces, true}, {kSearchInPieces, false}, {kInPieces, true}};
  for (const auto& [added, freedFirst] : cases) {
    SCOPED_TRACE(std::string(added) + (freedFirst ? " freed" : " left open"));
    const int32_t hdbc = connect(target_ + added);
    const std::string pid = backendPid(hdbc);
    InterruptingListener listener;
    ASSERT_EQ(zvz_SetProgressHook(hdbc, &InterruptingListener::hook, &listener), 1);
    const int32_t hstmt = ExecSQL(hdbc, slow.c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
    ASSERT_TRUE(moveOn(hstmt, 5000)) << zvz_LastError(hdbc);
    listener.interruptAt = listener.calls + 3;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(std::string(zvz_LastError(hdbc)).find("interrupted"), std::string::npos)
        << zvz_LastError(hdbc);
    if (freedFirst) odbc_FreeStmtHandle(hstmt);
    ASSERT_EQ(zvz_SetProgressHook(hdbc, nullptr, nullptr), 1);
    EXPECT_EQ(ReadRows(hdbc, "Select 'next'", 1), Rows{{"next"}});
    EXPECT_EQ(sessionState(observer, pid), "idle");
    if (!freedFirst) odbc_FreeStmtHandle(hstmt);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, BoundedReadsTest, ::testing::ValuesIn(kTestServers),
                         [](const ::testing::TestParamInfo<TestServer>& server) {
                           return std::string(server.param.name);
                         });

}  // namespace
}  // namespace zavazaz::testing
