// The calls a host makes around the component's: its side connections and
// the column count and stored kinds of a statement's values.
#include <cstdint>
#include <limits>
#include <vector>

#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

class ColumnTypeTest : public ConnectionTest {};

// Stores one row per case and reads them back in the order of insertion, so that row and case
// advance together. The name in column 1 confirms this before the kind of column 2 is compared.
TEST_F(ColumnTypeTest, TellsHowEachValueIsStored) {
  struct Case {
    const char* name;
    const char* value;  // an SQL expression
    int32_t type;
  };
  // The near misses matter most: 9007199254740993 is 2^53 + 1, which a double cannot hold exactly,
  // 3.0 must not become an integer, and '12' must not become a number.
  const Case cases[] = {
      {"null", "NULL", ZVZ_COLUMN_NULL},
      {"integer", "42", ZVZ_COLUMN_INTEGER},
      {"negative integer", "-7", ZVZ_COLUMN_INTEGER},
      {"beyond 32 bits", "9007199254740993", ZVZ_COLUMN_INTEGER},
      {"real", "2.5", ZVZ_COLUMN_REAL},
      {"whole real", "3.0", ZVZ_COLUMN_REAL},
      {"text", "'合同'", ZVZ_COLUMN_TEXT},
      {"empty text", "''", ZVZ_COLUMN_TEXT},
      {"text of digits", "'12'", ZVZ_COLUMN_TEXT},
      {"blob, read as text", "X'4142'", ZVZ_COLUMN_TEXT},
  };
  // VALUE has no declared type, so SQLite keeps each literal in its own kind. In a Text column 42
  // would be stored as '42'.
  exec("TESK_DATA", "Create Table V(NAME Text, VALUE)");
  for (const Case& c : cases) {
    exec("Insert Into V Values ('" + std::string(c.name) + "', " + c.value + ")");
  }
  const int32_t hstmt = ExecSQL(hdbc_, "Select NAME, VALUE From V Order By rowid");
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  for (const Case& c : cases) {
    ASSERT_TRUE(sysBufferTableMoveNext(hstmt)) << c.name;
    ASSERT_EQ(fetch(hstmt, 1), c.name);
    EXPECT_EQ(zvz_ColumnType(hstmt, 2), c.type) << c.name;
    // Reading the value as text does not change how it is stored.
    (void)fetch(hstmt, 2);
    EXPECT_EQ(zvz_ColumnType(hstmt, 2), c.type) << c.name << ", after reading it";
    EXPECT_EQ(zvz_ColumnType(hstmt, 1), ZVZ_COLUMN_TEXT) << c.name;
  }
  odbc_FreeStmtHandle(hstmt);
}

TEST_F(ColumnTypeTest, CountsColumnsWithOrWithoutRows) {
  struct Case {
    const char* sql;
    int32_t columns;
  };
  const Case cases[] = {
      {"Select 1", 1},
      {"Select 1, 'a', NULL", 3},
      {"Select 1, 2 Where 0", 2},
  };
  for (const Case& c : cases) {
    const int32_t hstmt = ExecSQL(hdbc_, c.sql);
    ASSERT_GT(hstmt, 0) << c.sql;
    EXPECT_EQ(zvz_ColumnCount(hstmt), c.columns) << c.sql << ", before any move";
    // Runs past the last row, so that the count below is asked of a finished result. The case with
    // Where 0 stops at the first move.
    while (sysBufferTableMoveNext(hstmt)) {
    }
    EXPECT_EQ(zvz_ColumnCount(hstmt), c.columns) << c.sql << ", after the last row";
    odbc_FreeStmtHandle(hstmt);
  }
}

TEST_F(ColumnTypeTest, NoRowBadColumnOrBadHandleGiveNull) {
  const int32_t hstmt = ExecSQL(hdbc_, "Select 1, 2");
  ASSERT_GT(hstmt, 0);
  EXPECT_EQ(zvz_ColumnType(hstmt, 1), ZVZ_COLUMN_NULL) << "before any move";
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  // The row has columns 1 and 2, so 0 and 3 are the nearest numbers outside.
  for (const int32_t column : {0, -1, 3, std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(zvz_ColumnType(hstmt, column), ZVZ_COLUMN_NULL) << column;
  }
  EXPECT_EQ(zvz_ColumnType(hstmt, 2), ZVZ_COLUMN_INTEGER);
  EXPECT_FALSE(sysBufferTableMoveNext(hstmt));
  EXPECT_EQ(zvz_ColumnType(hstmt, 1), ZVZ_COLUMN_NULL) << "after the last row";
  odbc_FreeStmtHandle(hstmt);
  // The first of these was valid until it was freed just above; 999999 is far beyond what the
  // upward count has reached here.
  for (const int32_t bad : {hstmt, 0, -1, 999999}) {
    EXPECT_EQ(zvz_ColumnCount(bad), 0) << bad;
    EXPECT_EQ(zvz_ColumnType(bad, 1), ZVZ_COLUMN_NULL) << bad;
  }
}

class SideConnectionTest : public ConnectionTest {};

// Opens two side connections and a side statement between the component's calls, whose handles
// must go on as if nothing had come between. With one shared count, next would be hdbc_ + 3
// instead of hdbc_ + 1.
TEST_F(SideConnectionTest, LeavesTheNumberingOfTheOthersAlone) {
  const int32_t statement = ExecSQL(hdbc_, "Select 1");
  const int32_t side = zvz_ConnectSide(folder_.target().c_str());
  ASSERT_GT(side, 0) << zvz_LastError(0);
  const int32_t secondSide = zvz_ConnectSide(folder_.target().c_str());
  EXPECT_EQ(secondSide, side - 1) << "side handles count down";
  const int32_t sideStatement = ExecSQL(side, "Select 'side'");
  ASSERT_GT(sideStatement, 0) << zvz_LastError(side);

  const int32_t next = zvz_Connect(folder_.target().c_str());
  EXPECT_EQ(next, hdbc_ + 1);
  EXPECT_EQ(ExecSQL(hdbc_, "Select 2"), statement + 1);
  EXPECT_GT(side, next);
  EXPECT_GT(sideStatement, statement + 1);

  ASSERT_TRUE(sysBufferTableMoveNext(sideStatement));
  EXPECT_EQ(fetch(sideStatement, 1), "side");
  EXPECT_EQ(zvz_OpenStatementCount(side), 1);
  // These are Select 1 and Select 2, neither of them freed; the side statement is not among them.
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 2);
  zvz_Disconnect(side);
  EXPECT_EQ(zvz_OpenStatementCount(side), 0);
  EXPECT_EQ(sysBufferTableMoveNext(sideStatement), 0) << "closed with its connection";
  zvz_Disconnect(secondSide);
  zvz_Disconnect(next);
}

TEST_F(SideConnectionTest, SeesTheSameDatabasesAndIsTraced) {
  exec("TESK_DATA", "Create Table T(A)");
  exec("Insert Into T Values (5)");
  const int32_t side = zvz_ConnectSide(folder_.target().c_str());
  ASSERT_GT(side, 0) << zvz_LastError(0);
  std::vector<int32_t> traced;
  // A lambda without captures converts to the plain function pointer, so the vector has to travel
  // through the context.
  zvz_SetTrace([](void* context, int32_t hdbc, const char*, const zvz_TraceArg*,
                  int32_t) { static_cast<std::vector<int32_t>*>(context)->push_back(hdbc); },
               &traced);
  EXPECT_EQ(query(side, "Select A From TESK_DATA.T", 1), Rows{{"5"}});
  // The tracer holds the address of the local vector, so it is taken off before that goes out of
  // scope.
  zvz_SetTrace(nullptr, nullptr);
  // An empty list would pass the comparison below, which builds its expected value from the same
  // length.
  ASSERT_FALSE(traced.empty());
  EXPECT_EQ(traced, std::vector<int32_t>(traced.size(), side));
  zvz_Disconnect(side);
}

TEST_F(SideConnectionTest, RefusedTargetsSayWhy) {
  // The cast gives the list one element type, const char*, which a bare nullptr would prevent.
  for (const char* target : {static_cast<const char*>(nullptr), "", "mysql:x"}) {
    EXPECT_EQ(zvz_ConnectSide(target), 0) << (target ? target : "NULL");
    EXPECT_STRNE(zvz_LastError(0), "") << (target ? target : "NULL");
  }
}

}  // namespace
}  // namespace zavazaz::testing
