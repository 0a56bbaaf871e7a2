// The progress hook: asked while a query waits on the database, never
// elsewhere; interrupting a query leaves the connection ready; what the hook
// may not do to its own connection.
#include <functional>
#include <string>

#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

// A query that scans long and finds nothing: a few hundred milliseconds.
constexpr const char* kLongScan =
    "With Recursive N(I) As (Select 1 Union All Select I + 1 From N Where I < 3000000) "
    "Select I From N Where I < 0";

// Counts its calls and answers what ANSWER says for the call's number.
struct Listener {
  int calls = 0;
  std::function<int32_t(int call)> answer = [](int) { return ZVZ_PROGRESS_CONTINUE; };

  static int32_t hook(void* context, int32_t /*hdbc*/) {
    auto* self = static_cast<Listener*>(context);
    return self->answer(++self->calls);
  }
};

class ProgressTest : public ConnectionTest {
 protected:
  void TearDown() override {
    (void)zvz_SetProgressHook(hdbc_, nullptr, nullptr);
    ConnectionTest::TearDown();
  }
  void listen(Listener* listener) {
    ASSERT_EQ(zvz_SetProgressHook(hdbc_, &Listener::hook, listener), 1);
  }
};

TEST_F(ProgressTest, AnInterruptedQueryGivesNoRowAndTheConnectionAnswersAtOnce) {
  Listener listener;
  listener.answer = [](int call) {
    return call == 3 ? ZVZ_PROGRESS_INTERRUPT : ZVZ_PROGRESS_CONTINUE;
  };
  listen(&listener);
  const int32_t hstmt = ExecSQL(hdbc_, kLongScan);
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  EXPECT_EQ(sysBufferTableMoveFrist(hstmt), 0);
  EXPECT_EQ(listener.calls, 3);
  EXPECT_STREQ(zvz_LastError(hdbc_), "interrupted");
  EXPECT_EQ(odbc_FreeStmtHandle(hstmt), 1);
  EXPECT_EQ(query("Select 'after'", 1), (Rows{{"after"}}));
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 0);
}

TEST_F(ProgressTest, AHookThatLetsGoOnChangesNoRow) {
  exec("TESK_DATA", "Create Table T (A VARCHAR(10))");
  exec("TESK_DATA",
       "Insert Into T With Recursive N(I) As (Select 1 Union All Select I + 1 From N "
       "Where I < 20000) Select 'v' || I From N");
  const std::string sql = "Select A From T Where A Like '%999%' Order By A";
  const Rows without = query(sql, 1);
  Listener listener;
  listen(&listener);
  EXPECT_EQ(query(sql, 1), without);
  EXPECT_GT(listener.calls, 0);
  EXPECT_EQ(without.size(), 38u);  // 999, 1999, ..., 9990 to 9999, ...
}

TEST_F(ProgressTest, OnlyQueriesAndMovesAskTheHook) {
  Listener listener;
  listener.answer = [](int) { return ZVZ_PROGRESS_INTERRUPT; };
  listen(&listener);
  // A statement without rows, a save say, runs to its end.
  exec("TESK_DATA", "Create Table T (I INTEGER)");
  exec("TESK_DATA",
       "Insert Into T With Recursive N(I) As (Select 1 Union All Select I + 1 From N "
       "Where I < 100000) Select I From N");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "I", "T"), 100000);
  EXPECT_EQ(listener.calls, 0);
}

TEST_F(ProgressTest, WithoutAHookALongQueryRunsToItsEnd) {
  Listener listener;
  listen(&listener);
  ASSERT_EQ(zvz_SetProgressHook(hdbc_, nullptr, nullptr), 1);
  EXPECT_EQ(query(kLongScan, 1), Rows{});
  EXPECT_STREQ(zvz_LastError(hdbc_), "");
  EXPECT_EQ(listener.calls, 0);
}

TEST_F(ProgressTest, InsideTheHookItsConnectionKeepsItsRunningQuery) {
  const int32_t other = ExecSQL(hdbc_, "Select 1");
  ASSERT_GT(other, 0);
  int32_t hstmt = 0;
  Listener listener;
  Rows nested;
  int32_t freed = -1;
  int32_t changed = -1;
  listener.answer = [&](int call) {
    if (call == 1) {
      nested = query("Select 'nested'", 1);  // runs, without the hook
      freed = odbc_FreeStmtHandle(hstmt);
      changed = zvz_SetProgressHook(hdbc_, nullptr, nullptr);
      zvz_Disconnect(hdbc_);
    }
    return call == 2 ? ZVZ_PROGRESS_INTERRUPT : ZVZ_PROGRESS_CONTINUE;
  };
  listen(&listener);
  hstmt = ExecSQL(hdbc_, kLongScan);
  ASSERT_GT(hstmt, 0);
  EXPECT_EQ(sysBufferTableMoveFrist(hstmt), 0);
  EXPECT_EQ(listener.calls, 2);
  EXPECT_EQ(nested, (Rows{{"nested"}}));
  EXPECT_EQ(freed, 0);  // the moving statement stays
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 2);  // nothing was freed or closed
  EXPECT_EQ(odbc_FreeStmtHandle(hstmt), 1);
  EXPECT_EQ(odbc_FreeStmtHandle(other), 1);
}

TEST_F(ProgressTest, AnUnknownConnectionTakesNoHook) {
  Listener listener;
  EXPECT_EQ(zvz_SetProgressHook(hdbc_ + 100, &Listener::hook, &listener), 0);
  EXPECT_EQ(zvz_SetProgressHook(0, &Listener::hook, &listener), 0);
}

}  // namespace
}  // namespace zavazaz::testing
