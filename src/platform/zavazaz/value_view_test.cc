// zvz_GetValueView: the value of the current row as the library holds it,
// against what sysBufferTableGetData writes of it, and its trace and faults.
#include <string>
#include <vector>

#include "testing/test_locale.h"
#include "testing/test_support.h"
#include "zavazaz/zavazaz_testing.h"

namespace zavazaz::testing {
namespace {

// The view's text as UTF-8 bytes; SQLite's values are held as UTF-8.
std::string utf8Of(const zvz_ValueView& view) {
  EXPECT_EQ(view.encoding, ZVZ_VIEW_UTF8);
  // Built from the length, not up to a NUL, so that a NUL inside the value is kept.
  return std::string(static_cast<const char*>(view.text), static_cast<size_t>(view.length));
}

// Records numbers alone and leaves out the connection, which suits calls that take a column:
// reading column 2 gives "sysBufferTableGetData 2".
void recordOperation(void* context, int32_t, const char* operation, const zvz_TraceArg* args,
                     int32_t count) {
  std::string line = operation;
  for (int32_t i = 0; i < count; ++i) line += " " + std::to_string(args[i].number);
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

class ValueViewTest : public ConnectionTest {
 protected:
  // The current row of a query of one value, SELECT.
  int32_t rowOf(const std::string& select) {
    // A new statement has no current row until the first move, so the helper makes that move. The
    // caller must free the statement.
    const int32_t hstmt = ExecSQL(hdbc_, select.c_str());
    EXPECT_GT(hstmt, 0) << zvz_LastError(hdbc_);
    EXPECT_TRUE(sysBufferTableMoveNext(hstmt));
    return hstmt;
  }
};

TEST_F(ValueViewTest, GivesTheWholeValueUncutWithoutItsNul) {
  // Far longer than the 1024 blanks that fetch() reads into, so a view cut to such a buffer would
  // show.
  const std::string longText(5000, 'x');
  struct Case {
    const char* name;
    std::string select;
    std::string expected;
  };
  // An empty text and NULL look the same through a view: length 0 with a pointer that is not null.
  // The last case passes its length of 3, since a string built from the bare literal would end
  // after "a".
  const Case cases[] = {
      {"ascii", "Select 'abc'", "abc"},
      {"chinese", "Select '合同标题：宋体'", "合同标题：宋体"},
      {"four bytes", "Select '😀x'", "😀x"},
      {"blanks kept", "Select '  a b  '", "  a b  "},
      {"empty", "Select ''", ""},
      {"null", "Select NULL", ""},
      {"integer", "Select 42", "42"},
      {"real", "Select 2.5", "2.5"},
      {"longer than any buffer", "Select '" + longText + "'", longText},
      {"a NUL inside", "Select 'a' || char(0) || 'b'", std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t hstmt = rowOf(c.select);
    // Starts with a null text and a length of -1, so the checks pass only if the call fills in
    // both.
    zvz_ValueView view{nullptr, -1, 0};
    EXPECT_EQ(zvz_GetValueView(hstmt, 1, &view), 1);
    ASSERT_NE(view.text, nullptr);
    EXPECT_EQ(utf8Of(view), c.expected);
    EXPECT_STREQ(zvz_LastError(hdbc_), "");
    odbc_FreeStmtHandle(hstmt);
  }
}

TEST_F(ValueViewTest, IsUtf8WhateverTheLocaleCodeset) {
  exec("TESK_DATA", "Create Table CONTRACT(TITLE Text)");
  exec("Insert Into CONTRACT Values ('中文字')");
  // Comes after the inserts, so the text is stored before GBK takes force and only the reading
  // runs under it.
  const GbkLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  const int32_t hstmt = rowOf("Select TITLE From CONTRACT");
  zvz_ValueView view{};
  EXPECT_EQ(zvz_GetValueView(hstmt, 1, &view), 1);
  EXPECT_EQ(utf8Of(view), "中文字");
  odbc_FreeStmtHandle(hstmt);
}

TEST_F(ValueViewTest, FailsAsTheBufferedReadFailsAndGivesAnEmptyView) {
  const int32_t none = ExecSQL(hdbc_, "Select 'a' Where 1 = ?1");  // NULL: no rows
  const int32_t row = rowOf("Select 'a', 'b'");
  struct Case {
    const char* name;
    int32_t hstmt;
    int32_t column;
    const char* reason;
  };
  // The row has two columns, which makes 3 the first number past the end. The unknown handle
  // belongs to no connection, so there is no error text to compare and its reason is null.
  const Case cases[] = {
      {"no current row", none, 1, "no current row"},
      {"column 0", row, 0, "no column 0"},
      {"column -1", row, -1, "no column -1"},
      {"past the last column", row, 3, "no column 3"},
      {"unknown statement", 9999, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with leftovers and the other encoding, so a failing call that did not reset the
    // length and the encoding would be noticed.
    zvz_ValueView view{"junk", 4, ZVZ_VIEW_UTF16};
    EXPECT_EQ(zvz_GetValueView(c.hstmt, c.column, &view), 0);
    EXPECT_EQ(view.length, 0);
    EXPECT_EQ(view.encoding, ZVZ_VIEW_UTF8);
    if (c.reason) {
      EXPECT_STREQ(zvz_LastError(hdbc_), c.reason);
      char buffer[] = "xxxx";
      EXPECT_EQ(sysBufferTableGetData(c.hstmt, c.column, buffer), 0);
      EXPECT_STREQ(zvz_LastError(hdbc_), c.reason) << "the same as the buffered read";
    }
  }
  // Statement and column are both valid here, so the missing view is the one cause of the failure.
  EXPECT_EQ(zvz_GetValueView(row, 1, nullptr), 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "no view");
  zvz_ValueView view{};
  EXPECT_EQ(zvz_GetValueView(row, 2, &view), 1) << "the statement is still readable";
  EXPECT_EQ(utf8Of(view), "b");
  odbc_FreeStmtHandle(none);
  odbc_FreeStmtHandle(row);
}

// The columns a row has are those of the statement as it runs now: one
// that SQLite makes again for a table with a column more reads that column.
TEST_F(ValueViewTest, AStatementRunAgainOnAWiderTableReadsItsNewColumn) {
  ASSERT_EQ(odbc_ExecSQL(hdbc_, "Create Table grown (a Text)"), 1) << zvz_LastError(hdbc_);
  ASSERT_EQ(odbc_ExecSQL(hdbc_, "Insert Into grown Values ('x')"), 1) << zvz_LastError(hdbc_);
  const int32_t all = rowOf("Select * From grown");
  zvz_ValueView view{};
  // The table still has one column, so the second does not exist yet.
  EXPECT_EQ(zvz_GetValueView(all, 2, &view), 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "no column 2");
  EXPECT_EQ(sysBufferTableMoveNext(all), 0);  // past the last row
  EXPECT_EQ(zvz_GetValueView(all, 1, &view), 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "no current row");
  ASSERT_EQ(odbc_ExecSQL(hdbc_, "Alter Table grown Add Column b Text Default 'y'"), 1)
      << zvz_LastError(hdbc_);
  // Starting again makes SQLite prepare the statement anew after the schema change, and the star
  // now covers a and b. The old row has no stored b, so it reads as the default 'y'.
  ASSERT_EQ(sysBufferTableMoveFrist(all), 1) << zvz_LastError(hdbc_);
  ASSERT_EQ(zvz_GetValueView(all, 2, &view), 1) << zvz_LastError(hdbc_);
  EXPECT_EQ(utf8Of(view), "y");
  // The limit moved from one column to two; it was not lifted.
  EXPECT_EQ(zvz_GetValueView(all, 3, &view), 0);
  odbc_FreeStmtHandle(all);
}

TEST_F(ValueViewTest, IsTracedAndFailsAsTheReadItStandsFor) {
  const int32_t hstmt = rowOf("Select 'a', 'b'");
  std::vector<std::string> viewed, buffered;
  zvz_ValueView view{};
  char buffer[] = "    ";
  // Each hook call goes to its own list, so the two reads of the same column can be compared line
  // for line: a view is traced under the name of the buffered read.
  zvz_SetTrace(&recordOperation, &viewed);
  (void)zvz_GetValueView(hstmt, 2, &view);
  zvz_SetTrace(&recordOperation, &buffered);
  (void)sysBufferTableGetData(hstmt, 2, buffer);
  zvz_SetTrace(nullptr, nullptr);
  EXPECT_EQ(viewed, (std::vector<std::string>{"sysBufferTableGetData 2"}));
  EXPECT_EQ(viewed, buffered);

  // Lets one call pass and fails the next, which shows that a view counts as one operation for the
  // injector.
  zvz_InjectFault(1, ZVZ_FAULT_TRANSIENT);
  EXPECT_EQ(zvz_GetValueView(hstmt, 1, &view), 1) << "the first call succeeds";
  EXPECT_EQ(zvz_GetValueView(hstmt, 1, &view), 0) << "the second is the one to fail";
  EXPECT_EQ(view.length, 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "injected fault");
  EXPECT_EQ(zvz_InjectedFaultCount(), 1);
  zvz_InjectFault(0, ZVZ_FAULT_OFF);
  // The injected failure did not move the statement: the same row still reads as "a".
  EXPECT_EQ(zvz_GetValueView(hstmt, 1, &view), 1);
  EXPECT_EQ(utf8Of(view), "a");
  odbc_FreeStmtHandle(hstmt);
}

TEST_F(ValueViewTest, RecordsEachOutcomeOnItsOwnStatementsConnection) {
  const int32_t other = zvz_Connect(folder_.target().c_str());
  ASSERT_GT(other, 0);
  const int32_t mine = rowOf("Select 'a'");
  const int32_t theirs = ExecSQL(other, "Select 'b'");
  ASSERT_TRUE(sysBufferTableMoveNext(theirs));
  struct Step {
    const char* name;
    int32_t hstmt;
    int32_t column;
    int32_t result;
    const char* mineAfter;
    const char* theirsAfter;
  };
  // Each call on the other connection's statement comes between two on this
  // one's: neither may record its outcome on the connection called before.
  const Step steps[] = {
      {"mine fails", mine, 9, 0, "no column 9", ""},
      {"theirs fails", theirs, 8, 0, "no column 9", "no column 8"},
      {"mine reads", mine, 1, 1, "", "no column 8"},
      {"theirs reads", theirs, 1, 1, "", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    zvz_ValueView view{};
    EXPECT_EQ(zvz_GetValueView(step.hstmt, step.column, &view), step.result);
    EXPECT_STREQ(zvz_LastError(hdbc_), step.mineAfter);
    EXPECT_STREQ(zvz_LastError(other), step.theirsAfter);
    // The kind of failure must follow the text: an empty message goes with ZVZ_FAILURE_NONE, any
    // other here with ZVZ_FAILURE_FAILED.
    EXPECT_EQ(zvz_LastFailure(hdbc_), *step.mineAfter ? ZVZ_FAILURE_FAILED : ZVZ_FAILURE_NONE);
  }
  // Leaves an error on this connection, so that the check after the move shows it being cleared.
  EXPECT_EQ(zvz_GetValueView(mine, 0, nullptr), 0);
  // The end of the rows returns 0 just as a failure does; the empty last error tells them apart.
  EXPECT_EQ(sysBufferTableMoveNext(mine), 0) << "past the last row";
  EXPECT_STREQ(zvz_LastError(hdbc_), "") << "a move that succeeds clears the last error";
  odbc_FreeStmtHandle(mine);
  odbc_FreeStmtHandle(theirs);
  zvz_Disconnect(other);
}

// A trace hook that frees the statement of the call it sees.
void freeTheStatement(void* context, int32_t, const char*, const zvz_TraceArg*, int32_t) {
  int32_t* hstmt = static_cast<int32_t*>(context);
  // The hook is removed first because the free is itself a traced operation and would call this
  // function again without end.
  zvz_SetTrace(nullptr, nullptr);
  EXPECT_EQ(odbc_FreeStmtHandle(*hstmt), 1);
}

// The hook runs inside the call, so the library must look the handle up after it; a statement
// found earlier would already be released when it is read.
TEST_F(ValueViewTest, FindsItsStatementAfterTheTraceHookRan) {
  int32_t hstmt = rowOf("Select 'a'");
  zvz_SetTrace(&freeTheStatement, &hstmt);
  zvz_ValueView view{"junk", 4, ZVZ_VIEW_UTF16};
  EXPECT_EQ(zvz_GetValueView(hstmt, 1, &view), 0) << "the hook freed it";
  EXPECT_EQ(view.length, 0);
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 0);
  hstmt = rowOf("Select 'b'");
  // Set again because the hook removed itself during the first round; this round checks the same
  // rule for a move.
  zvz_SetTrace(&freeTheStatement, &hstmt);
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0) << "the hook freed it";
}

}  // namespace
}  // namespace zavazaz::testing
