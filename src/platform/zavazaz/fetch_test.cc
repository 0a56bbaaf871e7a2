// Running queries and reading their rows: ExecSQL, the two moves and the
// bounds of sysBufferTableGetData.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "testing/test_locale.h"
#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

class FetchTest : public ConnectionTest {};

// One read into a buffer of a given size. The function gets no size argument; the blanks before
// the NUL tell it how much room there is.
struct BoundsCase {
  const char* name;
  const char* select;  // one value
  size_t blanks;       // the caller's buffer: this many blanks and a NUL
  const char* expected;
};

// A character that does not fit whole is dropped whole. With 5 blanks, "中文字" gives "中": 3 bytes
// are used, and the 2 left cannot hold the next character.
TEST_F(FetchTest, ValuesAreCutToTheBufferAtCharacterBoundaries) {
  // 中, 文 and 字 take three bytes each in UTF-8, 😀 four.
  const BoundsCase cases[] = {
      {"fits", "Select 'abc'", 10, "abc"},
      {"exactly fits", "Select 'abcd'", 4, "abcd"},
      {"ascii cut", "Select 'abcdef'", 4, "abcd"},
      {"chinese fits", "Select '中文字'", 9, "中文字"},
      {"chinese cut before the third", "Select '中文字'", 8, "中文"},
      {"chinese cut inside the second", "Select '中文字'", 5, "中"},
      {"chinese cut inside the first", "Select '中文字'", 2, ""},
      {"mixed", "Select 'a中b'", 3, "a"},
      {"four bytes", "Select '😀x'", 3, ""},
      {"no room at all", "Select 'abc'", 0, ""},
      {"null", "Select NULL", 8, ""},
      {"integer", "Select 42", 8, "42"},
      {"negative integer", "Select -7", 8, "-7"},
      {"integer cut", "Select 123456", 3, "123"},
      {"real", "Select 2.5", 8, "2.5"},
  };
  constexpr char kGuard = 'G';
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t hstmt = ExecSQL(hdbc_, c.select);
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
    ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
    std::string buffer(c.blanks, ' ');
    buffer.push_back('\0');
    // Guard bytes behind the caller's NUL show up any write past the end of the buffer.
    buffer.append(8, kGuard);
    EXPECT_EQ(sysBufferTableGetData(hstmt, 1, buffer.data()), 1);
    // The value and its NUL, then the caller's blanks and NUL untouched.
    const size_t length = std::strlen(c.expected);
    // The length + 1 takes in the terminating NUL. For "abc" in 10 blanks that is 4 bytes, then 10
    // - 3 - 1 = 6 untouched blanks and the caller's NUL, 11 bytes in all. When the value fills the
    // blanks exactly, its NUL falls on the caller's and nothing is added.
    std::string expected(c.expected, length + 1);
    if (length < c.blanks) expected.append(c.blanks - length - 1, ' ').push_back('\0');
    expected.append(8, kGuard);
    EXPECT_EQ(buffer, expected);
    odbc_FreeStmtHandle(hstmt);
  }
}

TEST_F(FetchTest, ChineseTextRoundTrips) {
  exec("TESK_DATA", "Create Table CONTRACT(CT00 Integer, TITLE Text)");
  exec("Insert Into CONTRACT Values (1, '合同标题：宋体')");
  EXPECT_EQ(query("Select CT00, TITLE From CONTRACT", 2), (Rows{{"1", "合同标题：宋体"}}));
}

TEST_F(FetchTest, NarrowTextOfAnotherCodesetIsConvertedBothWays) {
  exec("TESK_DATA", "Create Table CONTRACT(TITLE Text)");
  // The locale holds for the rest of the test, so every text passed in or read below is taken as
  // GBK.
  const GbkLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  // 中文字 in GBK: two bytes each.
  const std::string gbk = "\xD6\xD0\xCE\xC4\xD7\xD6";
  exec("Insert Into CONTRACT Values ('" + gbk + "')");
  EXPECT_EQ(query("Select TITLE From CONTRACT Where TITLE = '" + gbk + "'", 1), Rows{{gbk}});
  const int32_t hstmt = ExecSQL(hdbc_, "Select TITLE From CONTRACT");
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  char buffer[] = "     ";  // room for two characters and a half
  EXPECT_EQ(sysBufferTableGetData(hstmt, 1, buffer), 1);
  // Two characters fill 4 of the 5 blanks; the third needs 2 bytes and is left out instead of
  // being cut in half.
  EXPECT_STREQ(buffer, "\xD6\xD0\xCE\xC4");
  odbc_FreeStmtHandle(hstmt);
  // The hex digits are plain ASCII and pass the conversion unchanged, so they show the stored
  // bytes: three for each character, where GBK has two.
  EXPECT_EQ(query("Select hex(TITLE) From TESK_DATA.CONTRACT", 1), Rows{{"E4B8ADE69687E5AD97"}})
      << "stored as UTF-8";
}

// Each move of a sequence over the rows 1, 2, 3, written as "N" (MoveNext)
// or "F" (MoveFrist), and the value it leaves current ("" for no row).
TEST_F(FetchTest, MovesOverTheRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, const char*>> moves;
  };
  const Case cases[] = {
      {"MoveNext gives the first row first",
       {{'N', "1"}, {'N', "2"}, {'N', "3"}, {'N', ""}, {'N', ""}}},
      {"after the end MoveNext does not start over, MoveFrist does",
       {{'N', "1"}, {'N', "2"}, {'N', "3"}, {'N', ""}, {'F', "1"}, {'N', "2"}}},
      {"MoveFrist, then MoveNext reads on", {{'F', "1"}, {'N', "2"}, {'F', "1"}, {'F', "1"}}},
  };
  for (const Case& c : cases) {
    const int32_t hstmt = ExecSQL(hdbc_, "Select 1 Union All Select 2 Union All Select 3");
    ASSERT_GT(hstmt, 0);
    std::string sequence;
    for (const auto& [move, expected] : c.moves) {
      const int32_t row =
          move == 'F' ? sysBufferTableMoveFrist(hstmt) : sysBufferTableMoveNext(hstmt);
      EXPECT_EQ(row != 0, *expected != '\0') << c.name << " after " << sequence << move;
      // With no current row the fetched text is "", so the same expected value serves for the
      // move's result and for the data.
      EXPECT_EQ(fetch(hstmt, 1), expected) << c.name << " after " << sequence << move;
      // Appended after the checks, so that a failure message shows the earlier moves followed by
      // the one that failed.
      sequence += move;
    }
    odbc_FreeStmtHandle(hstmt);
  }
}

TEST_F(FetchTest, NoRowOrBadColumnEmptiesTheBuffer) {
  // The parameter ?1 is never given a value and reads as NULL, and a comparison with NULL is not
  // true.
  const int32_t hstmt = ExecSQL(hdbc_, "Select 'a', 'b' Where 1 = ?1");  // NULL: no rows
  ASSERT_GT(hstmt, 0);
  char buffer[] = "xxxx";
  EXPECT_EQ(sysBufferTableGetData(hstmt, 1, buffer), 0) << "before any move";
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_FALSE(sysBufferTableMoveFrist(hstmt));
  EXPECT_FALSE(sysBufferTableMoveNext(hstmt));
  odbc_FreeStmtHandle(hstmt);

  const int32_t row = ExecSQL(hdbc_, "Select 'a', 'b'");
  ASSERT_TRUE(sysBufferTableMoveNext(row));
  // Columns count from 1 and the query has two, so these lie just below, further below and just
  // above the range.
  for (const int32_t column : {0, -1, 3}) {
    char bad[] = "xxxx";
    EXPECT_EQ(sysBufferTableGetData(row, column, bad), 0) << column;
    EXPECT_EQ(bad[0], '\0');
  }
  // The refused reads leave the row current, and the last valid column can still be read.
  EXPECT_EQ(fetch(row, 2), "b");
  odbc_FreeStmtHandle(row);
}

TEST_F(FetchTest, RefusedTextGivesNoStatementAndTheReason) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;  // part of zvz_LastError
  };
  const Case cases[] = {
      {"no such table", "Select * From NOPE", "no such table: NOPE"},
      {"syntax", "Selec 1", "syntax error"},
      {"two statements", "Select 1; Select 2", "more than one statement"},
      {"nothing", "  -- only a comment\n", "no statement"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecSQL(hdbc_, c.sql), 0) << c.name;
    EXPECT_NE(std::string(zvz_LastError(hdbc_)).find(c.reason), std::string::npos)
        << c.name << ": " << zvz_LastError(hdbc_);
    // The same texts are refused when run directly, not only when opened as a query.
    EXPECT_EQ(odbc_ExecSQL(hdbc_, c.sql), 0) << c.name;
  }
  // None of the refused queries may leave a statement behind.
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 0);
  const int32_t hstmt = ExecSQL(hdbc_, "Select 1 ; ");  // a trailing blank is normal
  EXPECT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  EXPECT_STREQ(zvz_LastError(hdbc_), "");
  odbc_FreeStmtHandle(hstmt);
}

// A move returns 0 both at the end of the rows and on an error; only zvz_LastFailure tells the two
// apart.
TEST_F(FetchTest, AMoveThatFailsIsToldFromTheEndOfTheRows) {
  // The second row fails while it is computed, as a damaged page fails.
  const int32_t failing = ExecSQL(hdbc_, "Select 1 Union All Select abs(-9223372036854775807 - 1)");
  ASSERT_GT(failing, 0);
  EXPECT_EQ(zvz_LastFailure(hdbc_), ZVZ_FAILURE_NONE);
  EXPECT_TRUE(sysBufferTableMoveNext(failing));
  EXPECT_FALSE(sysBufferTableMoveNext(failing));
  EXPECT_EQ(zvz_LastFailure(hdbc_), ZVZ_FAILURE_FAILED);
  EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("integer overflow"), std::string::npos)
      << zvz_LastError(hdbc_);
  odbc_FreeStmtHandle(failing);

  const int32_t ending = ExecSQL(hdbc_, "Select 1");
  EXPECT_TRUE(sysBufferTableMoveNext(ending));
  EXPECT_FALSE(sysBufferTableMoveNext(ending));
  // Running off the end counts as a success, and the failure recorded by the earlier statement no
  // longer shows.
  EXPECT_EQ(zvz_LastFailure(hdbc_), ZVZ_FAILURE_NONE);
  odbc_FreeStmtHandle(ending);

  EXPECT_EQ(ExecSQL(hdbc_, "Select * From NOPE"), 0);
  EXPECT_EQ(zvz_LastFailure(hdbc_), ZVZ_FAILURE_FAILED);
  EXPECT_EQ(zvz_LastFailure(hdbc_ + 100), ZVZ_FAILURE_FAILED);  // unknown handle
}

// An Insert opened through ExecSQL makes the delay visible: the table is still empty after opening
// and holds one row after the first move. That move returns 0 because an Insert yields no row,
// although it did its work.
TEST_F(FetchTest, AQueryRunsOnlyWhenMoved) {
  exec("Create Table LOG(A)");
  const int32_t hstmt = ExecSQL(hdbc_, "Insert Into LOG Values (1)");
  ASSERT_GT(hstmt, 0);
  EXPECT_EQ(query("Select count(*) From LOG", 1), Rows{{"0"}});
  EXPECT_FALSE(sysBufferTableMoveNext(hstmt));
  EXPECT_EQ(query("Select count(*) From LOG", 1), Rows{{"1"}});
  odbc_FreeStmtHandle(hstmt);
}

}  // namespace
}  // namespace zavazaz::testing
