// The ODBC backend on real servers: every test runs once per server whose
// target is in the environment (scripts/servers run -- ...), and is skipped
// for a server whose target is not.
//
// Tests of one run may go on side by side against one server, so each test
// works on tables named after itself, in both databases.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "pavex/text/text.h"
#include "testing/test_locale.h"
#include "testing/test_servers.h"
#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

class ServerTest : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    TargetOrSkip(GetParam(), &target_);
    if (target_.empty()) return;
    hdbc_ = connect();
  }

  void TearDown() override {
    if (target_.empty()) return;
    const int32_t cleaner = connect();
    for (const std::string& name : tables_) {
      for (const char* database : {"TESK_SYS", "TESK_DATA"}) {
        const std::string sql = "Drop Table If Exists " + std::string(database) + "." + name;
        EXPECT_EQ(odbc_ExecSQL(cleaner, sql.c_str()), 1) << sql << ": " << zvz_LastError(cleaner);
      }
    }
    for (const int32_t hdbc : connections_) zvz_Disconnect(hdbc);
    EXPECT_EQ(zvz_OpenStatementCount(0), 0);
  }

  // A new connection to the server, closed at the end of the test.
  int32_t connect() {
    const int32_t hdbc = zvz_Connect(target_.c_str());
    EXPECT_GT(hdbc, 0) << zvz_LastError(0);
    connections_.push_back(hdbc);
    return hdbc;
  }

  // The name of a table of this test's own, dropped from both databases now
  // and at the end of the test.
  std::string table(const std::string& suffix) {
    std::string name = "ZT_";
    for (const char c :
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
      if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(std::toupper(c));
    }
    name = name.substr(0, 48) + "_" + suffix;
    tables_.push_back(name);
    for (const char* database : {"TESK_SYS", "TESK_DATA"}) {
      const std::string sql = "Drop Table If Exists " + std::string(database) + "." + name;
      EXPECT_EQ(odbc_ExecSQL(hdbc_, sql.c_str()), 1) << sql << ": " << zvz_LastError(hdbc_);
    }
    return name;
  }

  void exec(int32_t hdbc, const char* database, const std::string& sql) {
    if (database) {
      ASSERT_EQ(sysUseDataBase(hdbc, database), 1) << database << ": " << zvz_LastError(hdbc);
    }
    ASSERT_EQ(odbc_ExecSQL(hdbc, sql.c_str()), 1) << sql << ": " << zvz_LastError(hdbc);
  }
  void exec(const char* database, const std::string& sql) { exec(hdbc_, database, sql); }

  // Every row of a query, COLUMNS values each, read through 1024 blanks.
  Rows query(int32_t hdbc, const std::string& sql, int columns) {
    return ReadRows(hdbc, sql, columns);
  }
  Rows query(const std::string& sql, int columns = 1) { return query(hdbc_, sql, columns); }

  // The database (upper case) that holds table NAME, as the server's
  // catalog tells.
  Rows databasesOf(const std::string& name) {
    return query(connect(),
                 "Select Upper(table_schema) From information_schema.tables"
                 " Where Lower(table_name) = Lower('" +
                     name + "') Order By 1",
                 1);
  }

  // Ends the session of HDBC from another one, and waits until HDBC has
  // noticed.
  void killSession(int32_t hdbc) {
    const Rows id = query(hdbc, GetParam().sessionId, 1);
    ASSERT_EQ(id.size(), 1u);
    const int32_t killer = connect();
    const std::string kill = GetParam().killSession + id[0][0] + GetParam().killEnd;
    const int32_t hstmt = ExecSQL(killer, kill.c_str());
    ASSERT_GT(hstmt, 0) << kill << ": " << zvz_LastError(killer);
    odbc_FreeStmtHandle(hstmt);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const int32_t probe = ExecSQL(hdbc, "Select 1");
      odbc_FreeStmtHandle(probe);
      if (probe == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the session outlived its end";
  }

  std::string target_;
  int32_t hdbc_ = 0;
  std::vector<int32_t> connections_;
  std::vector<std::string> tables_;
};

TEST_P(ServerTest, ConnectingSelectsTheSystemDatabase) {
  const std::string t = table("T");
  exec(nullptr, "Create Table " + t + " (A Int)");
  EXPECT_EQ(databasesOf(t), Rows{{"TESK_SYS"}});
}

TEST_P(ServerTest, SelectsEachDatabaseAndNoOther) {
  const std::string t = table("T");
  const std::string u = table("U");
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 1) << zvz_LastError(hdbc_);
  const char* refused[] = {
      "NOPE",      "",           "TESK DATA",   "1TESK", "TESK_SYS; Drop Table X",
      "TESK_SYS`", "TESK_SYS\"", "tesk_sys'--", "mysql", "pg_catalog"};
  for (const char* name : refused) {
    EXPECT_EQ(sysUseDataBase(hdbc_, name), 0) << name;
    EXPECT_STRNE(zvz_LastError(hdbc_), "") << name;
  }
  EXPECT_EQ(sysUseDataBase(hdbc_, nullptr), 0);
  // Nothing of the refusals changed the selection.
  exec(nullptr, "Create Table " + t + " (A Int)");
  EXPECT_EQ(databasesOf(t), Rows{{"TESK_DATA"}});
  // Names of databases are matched without regard to case.
  EXPECT_EQ(sysUseDataBase(hdbc_, "tesk_sys"), 1);
  exec(nullptr, "Create Table " + u + " (A Int)");
  EXPECT_EQ(databasesOf(u), Rows{{"TESK_SYS"}});
}

TEST_P(ServerTest, UnqualifiedNamesResolveInTheSelectedDatabaseFirst) {
  const std::string both = table("BOTH");
  const std::string sysOnly = table("SYSONLY");
  const std::string dataOnly = table("DATAONLY");
  for (const char* database : {"TESK_SYS", "TESK_DATA"}) {
    exec(database, "Create Table " + both + " (A Varchar(20))");
    exec(nullptr, "Insert Into " + both + " Values ('" + database + "')");
  }
  exec("TESK_SYS", "Create Table " + sysOnly + " (K Int, V Varchar(10))");
  exec("TESK_DATA", "Create Table " + dataOnly + " (K Int, W Varchar(10))");
  const Rows joined = {{"sys", "data"}};
  for (const char* database : {"TESK_SYS", "TESK_DATA"}) {
    ASSERT_EQ(sysUseDataBase(hdbc_, database), 1);
    EXPECT_EQ(query("Select A From " + both), Rows{{database}}) << database;
    // A table that only the other database has is found there, by every kind
    // of statement, and so are two tables of two databases together.
    exec(nullptr, "Insert Into " + sysOnly + " Values (1, 'sys')");
    exec(nullptr, "Insert Into " + dataOnly + " Values (1, 'data')");
    EXPECT_EQ(query("Select V, W From " + sysOnly + " S, " + dataOnly + " D Where S.K = D.K", 2),
              joined)
        << database;
    EXPECT_EQ(odbc_GetMaxNo(hdbc_, "K", sysOnly.c_str()), 1) << zvz_LastError(hdbc_);
    exec(nullptr, "Delete From " + sysOnly);
    exec(nullptr, "Delete From " + dataOnly);
  }
  EXPECT_EQ(query("Select Count(*) From TESK_SYS." + sysOnly), Rows{{"0"}});
  EXPECT_EQ(query("Select A From TESK_SYS." + both), Rows{{"TESK_SYS"}});
}

TEST_P(ServerTest, AColumnSpeltLikeATableOfAnotherDatabaseStaysAColumn) {
  const std::string other = table("OTHER");
  const std::string t = table("T");
  exec("TESK_SYS", "Create Table " + other + " (A Int)");
  exec("TESK_DATA", "Create Table " + t + " (" + other + " Varchar(10))");
  exec(nullptr, "Insert Into " + t + " (" + other + ") Values ('kept')");
  EXPECT_EQ(query("Select " + other + " From " + t + " Where " + other + " = 'kept'"),
            Rows{{"kept"}});
}

TEST_P(ServerTest, ChineseRoundTripsUnchanged) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (A Varchar(200))");
  // MariaDB's driver gives too short a length for some texts ("付款").
  const std::vector<std::string> values = {"合同管理系统", "会议纪要：第 3 次（草案）",
                                           "𠀋𡈽 and ASCII", "客户「O''NEIL」",
                                           "按合同约定分三期付款"};
  for (const std::string& value : values)
    exec(nullptr, "Insert Into " + t + " Values ('" + value + "')");
  Rows stored = query("Select A From " + t);
  Rows expected = {{"𠀋𡈽 and ASCII"},
                   {"会议纪要：第 3 次（草案）"},
                   {"合同管理系统"},
                   {"客户「O'NEIL」"},
                   {"按合同约定分三期付款"}};
  std::sort(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(query("Select A From " + t + " Where A Like '%管理%'"), Rows{{"合同管理系统"}});
}

TEST_P(ServerTest, NarrowTextOfAGbkLocaleIsConvertedBothWays) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (A Varchar(20))");
  const GbkLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  const std::string gbk = "\xD6\xD0\xCE\xC4\xD7\xD6";  // 中文字
  exec(nullptr, "Insert Into " + t + " Values ('" + gbk + "')");
  EXPECT_EQ(query("Select A From " + t + " Where A = '" + gbk + "'"), Rows{{gbk}});
  EXPECT_EQ(query("Select Count(*) From " + t + " Where A = '\xE4\xB8\xAD'"), Rows{{"0"}});
}

TEST_P(ServerTest, LongValuesAreReadWholeAndCutAtACharacter) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (N Int, A " + GetParam().longText + ")");
  std::string chinese;
  for (int i = 0; i < 1000; ++i) chinese += "合";  // 3000 bytes
  const std::string ascii(100000, 'x');
  exec(nullptr, "Insert Into " + t + " Values (1, '" + chinese + "')");
  exec(nullptr, "Insert Into " + t + " Values (2, '" + ascii + "')");
  const int32_t hstmt = ExecSQL(hdbc_, ("Select A From " + t + " Order By N").c_str());
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
  std::string cut;
  for (int i = 0; i < 341; ++i) cut += "合";  // 1023 bytes: as many as fit
  EXPECT_EQ(fetch(hstmt, 1), cut);
  std::string wide(5000, ' ');
  ASSERT_EQ(sysBufferTableGetData(hstmt, 1, wide.data()), 1);
  EXPECT_EQ(std::string(wide.c_str()), chinese);
  ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
  std::string whole(ascii.size() + 1, ' ');
  ASSERT_EQ(sysBufferTableGetData(hstmt, 1, whole.data()), 1);
  EXPECT_EQ(std::string(whole.c_str()), ascii);
  odbc_FreeStmtHandle(hstmt);
}

// The view's text as UTF-8, whichever encoding the library held it in.
std::string utf8Of(const zvz_ValueView& view) {
  if (view.encoding == ZVZ_VIEW_UTF16) {
    const auto* units = static_cast<const char16_t*>(view.text);
    return pavex::text::toUtf8(std::u16string_view(units, static_cast<size_t>(view.length)));
  }
  return std::string(static_cast<const char*>(view.text), static_cast<size_t>(view.length));
}

// The environment's variables named in the constructor, and the process's
// locale, set while the object lives and put back after.
class ProcessLocale {
 public:
  explicit ProcessLocale(std::vector<std::pair<std::string, std::string>> variables)
      : previous_(std::setlocale(LC_ALL, nullptr)) {
    for (const auto& [name, value] : variables) {
      const char* old = std::getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name.c_str(), value.c_str(), 1);
    }
    std::setlocale(LC_ALL, "");
  }
  ~ProcessLocale() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::setlocale(LC_ALL, previous_.c_str());
  }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

 private:
  std::string previous_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(ServerTest, ValuesAreReadExactlyWhateverTheLocale) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (N Int, A Varchar(40))");
  const std::vector<std::string> values = {"合同管理系统", "𠀋𡈽 and ASCII",
                                           "会议纪要：第 3 次（草案）", "plain"};
  for (size_t i = 0; i < values.size(); ++i) {
    exec(nullptr, "Insert Into " + t + " Values (" + std::to_string(i) + ", '" + values[i] + "')");
  }
  const GbkLocale gbk;  // made for the rows that name it
  if (!gbk.active()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  std::setlocale(LC_ALL, "C");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    // The locale the process takes after connecting (nullptr: it keeps the
    // environment's).
    const char* afterwards;
  };
  const Case cases[] = {
      {"C", {{"LC_ALL", "C"}}, nullptr},
      {"GBK", {{"LC_ALL", "zh_CN.GBK"}}, nullptr},
      {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, nullptr},
      {"a UTF-8 environment, then C", {{"LC_ALL", "C.UTF-8"}}, "C"},
      // psqlODBC then converts each value to the codeset of the locale.
      {"a GBK client encoding, then C", {{"LC_ALL", "C.UTF-8"}, {"PGCLIENTENCODING", "GBK"}}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessLocale locale(c.environment);
    const int32_t hdbc = connect();
    if (c.afterwards) std::setlocale(LC_ALL, c.afterwards);
    const int32_t hstmt = ExecSQL(hdbc, ("Select A From " + t + " Order By N").c_str());
    ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc);
    std::vector<std::string> read;
    while (sysBufferTableMoveNext(hstmt) == 1) {
      zvz_ValueView view{};
      ASSERT_EQ(zvz_GetValueView(hstmt, 1, &view), 1) << zvz_LastError(hdbc);
      read.push_back(utf8Of(view));
    }
    odbc_FreeStmtHandle(hstmt);
    EXPECT_EQ(read, values);
  }
}

// The process's locale is the host's: connecting leaves it as the host set
// it, whatever the environment names (psqlODBC sets it from the
// environment as it connects).
TEST_P(ServerTest, ConnectingKeepsTheHostsOwnLocale) {
  const ProcessLocale environment({std::pair<std::string, std::string>{"LC_ALL", "C.UTF-8"}});
  for (const char* own : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(own);
    ASSERT_NE(std::setlocale(LC_ALL, own), nullptr);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const int32_t hdbc = connect();
    ASSERT_GT(hdbc, 0);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
  }
}

TEST_P(ServerTest, AValueViewHoldsWhatTheBufferedReadGives) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (N Int, A Varchar(200), B " + GetParam().longText +
                        ", C Varchar(10))");
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "合";
  exec(nullptr, "Insert Into " + t + " Values (1, '合同 𠀋 ASCII', '" + longText + "', Null)");
  exec(nullptr, "Insert Into " + t + " Values (2, '', 'b', 'c')");
  const int32_t hstmt = ExecSQL(hdbc_, ("Select N, A, B, C From " + t + " Order By N").c_str());
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  for (int row = 1; row <= 2; ++row) {
    ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
    // Viewed first, then read into a buffer, then viewed again: each the same.
    for (int32_t column = 1; column <= 4; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
      zvz_ValueView view{};
      ASSERT_EQ(zvz_GetValueView(hstmt, column, &view), 1);
      const std::string viewed = utf8Of(view);
      std::string buffer(10000, ' ');
      ASSERT_EQ(sysBufferTableGetData(hstmt, column, buffer.data()), 1);
      EXPECT_EQ(viewed, std::string(buffer.c_str()));
      ASSERT_EQ(zvz_GetValueView(hstmt, column, &view), 1);
      EXPECT_EQ(utf8Of(view), viewed);
    }
  }
  zvz_ValueView view{};
  EXPECT_EQ(zvz_GetValueView(hstmt, 5, &view), 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "no column 5");
  odbc_FreeStmtHandle(hstmt);
}

TEST_P(ServerTest, NullReadsAsEmptyText) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (N Int, A Varchar(10))");
  exec(nullptr, "Insert Into " + t + " Values (1, Null)");
  exec(nullptr, "Insert Into " + t + " Values (2, '')");
  const int32_t hstmt = ExecSQL(hdbc_, ("Select A, N From " + t + " Order By N").c_str());
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  for (const char* n : {"1", "2"}) {
    ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
    char buffer[] = "stale";
    EXPECT_EQ(sysBufferTableGetData(hstmt, 1, buffer), 1) << n;
    EXPECT_STREQ(buffer, "") << n;
    EXPECT_EQ(fetch(hstmt, 2), n);  // columns in any order
  }
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);  // never starts over
  ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1);
  EXPECT_EQ(fetch(hstmt, 2), "1");
  odbc_FreeStmtHandle(hstmt);
}

TEST_P(ServerTest, ValuesTellHowTheyAreStored) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t +
                        " (I Int, B BigInt, R Double Precision, W Numeric(10, 0), F Numeric(10, 2),"
                        " S Varchar(10), N Varchar(10))");
  exec(nullptr, "Insert Into " + t + " Values (-7, 9000000000, 2.5, 42, 2.5, '42', Null)");
  const int32_t hstmt = ExecSQL(hdbc_, ("Select I, B, R, W, F, S, N From " + t).c_str());
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  EXPECT_EQ(zvz_ColumnCount(hstmt), 7);
  EXPECT_EQ(zvz_ColumnType(hstmt, 1), ZVZ_COLUMN_NULL);  // no row yet
  ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
  const int32_t kinds[] = {ZVZ_COLUMN_INTEGER, ZVZ_COLUMN_INTEGER, ZVZ_COLUMN_REAL,
                           ZVZ_COLUMN_INTEGER, ZVZ_COLUMN_REAL,    ZVZ_COLUMN_TEXT,
                           ZVZ_COLUMN_NULL};
  const char* texts[] = {"-7", "9000000000", "2.5", "42", "2.50", "42", ""};
  for (int32_t column = 1; column <= 7; ++column) {
    EXPECT_EQ(zvz_ColumnType(hstmt, column), kinds[column - 1]) << column;
    EXPECT_EQ(fetch(hstmt, column), texts[column - 1]) << column;
  }
  odbc_FreeStmtHandle(hstmt);
}

TEST_P(ServerTest, MovingFirstGoesBackToTheRowsOfTheQuery) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (N Int)");
  exec(nullptr, "Insert Into " + t + " Values (1)");
  exec(nullptr, "Insert Into " + t + " Values (2)");
  const int32_t hstmt = ExecSQL(hdbc_, ("Select N From " + t + " Order By N").c_str());
  ASSERT_GT(hstmt, 0) << zvz_LastError(hdbc_);
  ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
  ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
  EXPECT_EQ(fetch(hstmt, 1), "2");
  // Neither another selection nor a new row changes what the query holds.
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 1);
  exec(nullptr, "Insert Into TESK_DATA." + t + " Values (0)");
  ASSERT_EQ(sysBufferTableMoveFrist(hstmt), 1) << zvz_LastError(hdbc_);
  EXPECT_EQ(fetch(hstmt, 1), "1");
  ASSERT_EQ(sysBufferTableMoveNext(hstmt), 1);
  EXPECT_EQ(fetch(hstmt, 1), "2");
  EXPECT_EQ(sysBufferTableMoveNext(hstmt), 0);
  odbc_FreeStmtHandle(hstmt);
}

TEST_P(ServerTest, GreatestNumberOfAColumn) {
  const std::string t = table("T");
  const std::string d = table("D");
  exec("TESK_DATA", "Create Table " + t + " (CL00 Int)");
  exec(nullptr, "Create Table " + d + " (CL00 Numeric(10, 1))");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", t.c_str()), 0);
  exec(nullptr, "Insert Into " + t + " Values (7)");
  exec(nullptr, "Insert Into " + t + " Values (41)");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", t.c_str()), 41);
  exec(nullptr, "Insert Into " + d + " Values (2.5)");
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "cl00", d.c_str()), 2);  // halves to even
  struct Refused {
    const char* column;
    std::string table;
  };
  const Refused refused[] = {
      {"CL00", "NO_SUCH_TABLE"}, {"CL00; x", t}, {"CL00", t + " Where 1=0"}, {"", t}};
  for (const Refused& r : refused) {
    EXPECT_EQ(odbc_GetMaxNo(hdbc_, r.column, r.table.c_str()), -1) << r.column << " " << r.table;
    EXPECT_STRNE(zvz_LastError(hdbc_), "");
  }
}

// Inside a transaction the greatest number is held: a second transaction
// that asks for it waits until the first has committed, and then gets the
// number that the first stored, so the two never number a row alike.
TEST_P(ServerTest, TheGreatestNumberIsHeldUntilTheTransactionEnds) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (CL00 Int Primary Key)");
  exec(nullptr, "Insert Into " + t + " Values (41)");
  const int32_t second = connect();
  ASSERT_EQ(sysUseDataBase(second, "TESK_DATA"), 1);
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  ASSERT_EQ(odbc_GetMaxNo(hdbc_, "CL00", t.c_str()), 41) << zvz_LastError(hdbc_);
  exec(nullptr, "Insert Into " + t + " Values (42)");
  // The first commits a little later, while the second waits: each
  // connection is used by one thread only.
  std::thread first([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(odbc_CommitTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  });
  ASSERT_EQ(odbc_BeginTrans(second), 1) << zvz_LastError(second);
  const int32_t greatest = odbc_GetMaxNo(second, "CL00", t.c_str());
  first.join();
  EXPECT_EQ(greatest, 42) << zvz_LastError(second);
  exec(second, nullptr, "Insert Into " + t + " Values (43)");
  ASSERT_EQ(odbc_CommitTrans(second), 1) << zvz_LastError(second);
  // Outside a transaction nothing is held.
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "CL00", t.c_str()), 43);
}

// Two transactions that each wait for the other: the server ends one of
// them, and the library says that it met a conflict.
TEST_P(ServerTest, ADeadlockIsAConflict) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (K Int Primary Key, V Int)");
  exec(nullptr, "Insert Into " + t + " Values (1, 0), (2, 0)");
  const int32_t second = connect();
  ASSERT_EQ(sysUseDataBase(second, "TESK_DATA"), 1);
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  ASSERT_EQ(odbc_BeginTrans(second), 1);
  exec(nullptr, "Update " + t + " Set V = 1 Where K = 1");
  exec(second, nullptr, "Update " + t + " Set V = 2 Where K = 2");
  int32_t firstResult = 1;
  int32_t firstFailure = ZVZ_FAILURE_NONE;
  std::thread first([&] {
    firstResult = odbc_ExecSQL(hdbc_, ("Update " + t + " Set V = 1 Where K = 2").c_str());
    firstFailure = zvz_LastFailure(hdbc_);
    // An ended transaction holds its locks until it is rolled back.
    if (firstResult == 0) (void)odbc_RollbackTrans(hdbc_);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int32_t secondResult =
      odbc_ExecSQL(second, ("Update " + t + " Set V = 2 Where K = 1").c_str());
  const int32_t secondFailure = zvz_LastFailure(second);
  if (secondResult == 0) (void)odbc_RollbackTrans(second);
  first.join();
  ASSERT_NE(firstResult == 0, secondResult == 0) << "exactly one of them is ended";
  const int32_t loser = firstResult == 0 ? hdbc_ : second;
  EXPECT_EQ(loser == second ? secondFailure : firstFailure, ZVZ_FAILURE_CONFLICT);
  (void)odbc_RollbackTrans(hdbc_);
  (void)odbc_RollbackTrans(second);
}

TEST_P(ServerTest, ATransactionCoversBothDatabases) {
  const std::string sys = table("SYS");
  const std::string data = table("DATA");
  exec("TESK_SYS", "Create Table " + sys + " (A Int)");
  exec("TESK_DATA", "Create Table " + data + " (A Int)");
  const int32_t other = connect();
  auto counts = [&] {
    return query(other,
                 "Select (Select Count(*) From TESK_SYS." + sys +
                     ") + (Select Count(*) From TESK_DATA." + data + ")",
                 1);
  };
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);  // none open
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  EXPECT_EQ(odbc_BeginTrans(hdbc_), 0);  // one at a time
  exec("TESK_SYS", "Insert Into " + sys + " Values (1)");
  exec("TESK_DATA", "Insert Into " + data + " Values (1)");
  EXPECT_EQ(counts(), Rows{{"0"}});
  ASSERT_EQ(odbc_RollbackTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  EXPECT_EQ(counts(), Rows{{"0"}});
  // The selection made inside the transaction holds after its rollback.
  const std::string after = table("AFTER");
  exec(nullptr, "Create Table " + after + " (A Int)");
  EXPECT_EQ(databasesOf(after), Rows{{"TESK_DATA"}});

  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  exec("TESK_DATA", "Insert Into " + data + " Values (1)");
  // A failing statement takes nothing else of the transaction with it.
  EXPECT_EQ(odbc_ExecSQL(hdbc_, "Insert Into NO_SUCH_TABLE Values (1)"), 0);
  exec("TESK_SYS", "Insert Into " + sys + " Values (1)");
  ASSERT_EQ(odbc_CommitTrans(hdbc_), 1) << zvz_LastError(hdbc_);
  EXPECT_EQ(counts(), Rows{{"2"}});
  // Autocommit again.
  exec(nullptr, "Insert Into " + sys + " Values (2)");
  EXPECT_EQ(counts(), Rows{{"3"}});
}

// The server ends the transaction between two statements, and the next
// statement would open a new one quietly, whose commit kept only what came
// after. Either a statement fails and takes the transaction with it: MariaDB
// rolls it back whole when a lock wait times out (with
// innodb_rollback_on_timeout, as its test server runs). Or a statement
// succeeds, yet the transaction is gone after it: a Rollback of the
// caller's, and on a Galera node a conflicting commit of another node's,
// which rolls the transaction back while its statement ends well. The
// caller goes on as if nothing had happened; the commit fails, and nothing
// of the transaction is kept.
TEST_P(ServerTest, ATransactionTheServerEndedCannotBeCommitted) {
  const bool mariaDb = std::string(GetParam().name) == "MariaDb";
  const std::string data = table("DATA");
  exec("TESK_DATA", "Create Table " + data + " (A Int Primary Key)");
  const int32_t other = connect();
  ASSERT_EQ(sysUseDataBase(other, "TESK_DATA"), 1);
  auto insert = [&](int32_t hdbc, int value) {
    return odbc_ExecSQL(
        hdbc, ("Insert Into " + data + " Values (" + std::to_string(value) + ")").c_str());
  };
  enum class Ending { kLockWaitTimedOut, kRollbackStatement };
  for (const Ending ending : {Ending::kLockWaitTimedOut, Ending::kRollbackStatement}) {
    if (ending == Ending::kLockWaitTimedOut && !mariaDb) continue;
    SCOPED_TRACE(ending == Ending::kLockWaitTimedOut ? "a lock wait timed out"
                                                     : "a Rollback statement");
    exec(other, nullptr, "Delete From " + data);
    ASSERT_EQ(odbc_BeginTrans(hdbc_), 1) << zvz_LastError(hdbc_);
    ASSERT_EQ(insert(hdbc_, 1), 1) << zvz_LastError(hdbc_);
    if (ending == Ending::kLockWaitTimedOut) {
      exec(nullptr, "Set Session innodb_lock_wait_timeout = 1");
      ASSERT_EQ(odbc_BeginTrans(other), 1) << zvz_LastError(other);
      ASSERT_EQ(insert(other, 5), 1) << zvz_LastError(other);
      EXPECT_EQ(insert(hdbc_, 5), 0);  // waits for the other's lock, then times out
      ASSERT_EQ(odbc_RollbackTrans(other), 1) << zvz_LastError(other);
    } else {
      ASSERT_EQ(odbc_ExecSQL(hdbc_, "Rollback"), 1) << zvz_LastError(hdbc_);
    }
    // Where the library asks the server after every statement (MariaDB),
    // nothing of a lost transaction runs any more.
    const int32_t afterTheLoss = insert(hdbc_, 2);
    if (mariaDb) {
      EXPECT_EQ(afterTheLoss, 0);
      EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("transaction was lost"), std::string::npos)
          << zvz_LastError(hdbc_);
    }
    EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
    EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("transaction was lost"), std::string::npos)
        << zvz_LastError(hdbc_);
    EXPECT_EQ(query(other, "Select Count(*) From TESK_DATA." + data, 1), Rows{{"0"}});
    // The connection goes on.
    ASSERT_EQ(odbc_BeginTrans(hdbc_), 1) << zvz_LastError(hdbc_);
    ASSERT_EQ(insert(hdbc_, 3), 1) << zvz_LastError(hdbc_);
    ASSERT_EQ(odbc_CommitTrans(hdbc_), 1) << zvz_LastError(hdbc_);
    EXPECT_EQ(query(other, "Select A From TESK_DATA." + data, 1), Rows{{"3"}});
  }
}

// Doubling apostrophes is the whole quoting rule on every server, and a
// backslash is an ordinary character, in literals and in LIKE patterns.
TEST_P(ServerTest, BackslashesAreOrdinaryCharacters) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (N Int, A Varchar(40))");
  const std::vector<std::string> values = {"x\\' OR 1=1 -- ", "x\\",  "x'", "x%y",
                                           "ab\\_cd",         "plain"};
  for (size_t i = 0; i < values.size(); ++i) {
    std::string quoted;
    for (const char c : values[i]) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    exec(nullptr, "Insert Into " + t + " Values (" + std::to_string(i) + ", '" + quoted + "')");
  }
  Rows all;
  for (const std::string& value : values) all.push_back({value});
  EXPECT_EQ(query("Select A From " + t + " Order By N"), all);
  struct Case {
    const char* condition;
    std::vector<size_t> found;
  };
  const Case cases[] = {
      {"A Like '%x\\'' OR 1=1 -- %'", {0}},
      {"A Like '%x\\%'", {0, 1}},
      {"A Like '%\\_%'", {0, 4}},
      {"A Like '%x''%'", {2}},
      {"A = 'x\\'", {1}},
      {"A Like '%x^%%' Escape '^'", {3}},
      {"A Like '%b\\^_c%' Escape '^'", {4}},
      {"(A Like '%x\\'' OR 1=1 -- %')  OR (A Like '%plain%')  ", {0, 5}},
  };
  for (const Case& c : cases) {
    Rows expected;
    for (const size_t i : c.found) expected.push_back({values[i]});
    EXPECT_EQ(query("Select A From " + t + " Where " + c.condition + " Order By N"), expected)
        << c.condition;
  }
}

TEST_P(ServerTest, LikeCaseIsTheServers) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (A Varchar(20))");
  exec(nullptr, "Insert Into " + t + " Values ('Contract')");
  const Rows found = query("Select A From " + t + " Where A Like '%contract%'");
  EXPECT_EQ(found, GetParam().likeCase == LikeCase::kIgnored ? Rows{{"Contract"}} : Rows{});
}

TEST_P(ServerTest, OneStatementPerCall) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (A Varchar(20))");
  EXPECT_EQ(ExecSQL(hdbc_, "Select 1; Select 2"), 0);
  EXPECT_EQ(odbc_ExecSQL(hdbc_, ("Insert Into " + t + " Values ('a'); Drop Table " + t).c_str()),
            0);
  exec(nullptr, "Insert Into " + t + " Values ('a;b'); -- a comment; ;");
  EXPECT_EQ(query("Select A From " + t + " Where A <> 'x;y';"), Rows{{"a;b"}});
}

TEST_P(ServerTest, ALostConnectionFailsEveryCallWithoutACrash) {
  const std::string t = table("T");
  exec("TESK_DATA", "Create Table " + t + " (A Int)");
  exec(nullptr, "Insert Into " + t + " Values (1)");
  const int32_t hstmt = ExecSQL(hdbc_, ("Select A From " + t).c_str());
  ASSERT_GT(hstmt, 0);
  ASSERT_EQ(odbc_BeginTrans(hdbc_), 1);
  exec(nullptr, "Insert Into " + t + " Values (2)");
  killSession(hdbc_);
  EXPECT_EQ(odbc_ExecSQL(hdbc_, ("Insert Into " + t + " Values (3)").c_str()), 0);
  EXPECT_STRNE(zvz_LastError(hdbc_), "");
  EXPECT_EQ(zvz_LastFailure(hdbc_), ZVZ_FAILURE_CONNECTION_LOST) << zvz_LastError(hdbc_);
  EXPECT_EQ(ExecSQL(hdbc_, ("Select A From " + t).c_str()), 0);
  EXPECT_EQ(zvz_LastFailure(hdbc_), ZVZ_FAILURE_CONNECTION_LOST) << zvz_LastError(hdbc_);
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 0);
  EXPECT_EQ(odbc_GetMaxNo(hdbc_, "A", t.c_str()), -1);
  EXPECT_EQ(odbc_CommitTrans(hdbc_), 0);
  sysBufferTableMoveFrist(hstmt);  // whatever it gives, it gives it safely
  sysBufferTableMoveNext(hstmt);
  odbc_FreeStmtHandle(hstmt);
  // Nothing of the transaction was kept, and the server serves others.
  EXPECT_EQ(query(connect(), "Select A From TESK_DATA." + t, 1), Rows{{"1"}});
}

TEST_P(ServerTest, AnInterruptedQueryIsCancelledOnTheServer) {
  InterruptingListener listener;
  listener.interruptAt = 40;  // some 200 ms into the query
  ASSERT_EQ(zvz_SetProgressHook(hdbc_, &InterruptingListener::hook, &listener), 1);
  EXPECT_EQ(ExecSQL(hdbc_, GetParam().sleep), 0);
  EXPECT_STREQ(zvz_LastError(hdbc_), "interrupted");
  EXPECT_GE(listener.calls, 40);  // asked on while the cancel takes effect
  // The connection answers at once; other calls are never interrupted.
  EXPECT_EQ(query("Select 'after'"), Rows{{"after"}});
  EXPECT_EQ(odbc_ExecSQL(hdbc_, "Select 1"), 1);
  ASSERT_EQ(zvz_SetProgressHook(hdbc_, nullptr, nullptr), 1);
}

TEST_P(ServerTest, AStalledServerIsGivenUpOnAfterTheCancel) {
  // The process that serves the session stops (MariaDB's is the server's).
  std::string process = query(GetParam().sessionProcess).at(0).at(0);
  if (process.find('/') != std::string::npos) std::ifstream(process) >> process;
  const pid_t pid = static_cast<pid_t>(std::stol(process));
  InterruptingListener listener;
  listener.interruptAt = 20;
  ASSERT_EQ(zvz_SetProgressHook(hdbc_, &InterruptingListener::hook, &listener), 1);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // The call comes back while the process is still stopped: given up on.
  const int32_t hstmt = ExecSQL(hdbc_, "Select 1");
  const std::string reason = zvz_LastError(hdbc_);
  ::kill(pid, SIGCONT);
  EXPECT_EQ(hstmt, 0);
  EXPECT_NE(reason.find("the connection is lost"), std::string::npos) << reason;
  EXPECT_GE(listener.calls, 20);
  // Every later call fails at once and says why; a new connection works.
  EXPECT_EQ(ExecSQL(hdbc_, "Select 1"), 0);
  EXPECT_EQ(odbc_ExecSQL(hdbc_, "Select 1"), 0);
  EXPECT_EQ(sysUseDataBase(hdbc_, "TESK_DATA"), 0);
  EXPECT_NE(std::string(zvz_LastError(hdbc_)).find("the connection is lost"), std::string::npos);
  EXPECT_EQ(query(connect(), "Select 'new'", 1), Rows{{"new"}});
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTest, ::testing::ValuesIn(kTestServers),
                         [](const ::testing::TestParamInfo<TestServer>& server) {
                           return std::string(server.param.name);
                         });

// Targets that reach no server fail the connect with the driver manager's
// reason; these need no server.
TEST(OdbcConnectTest, UnreachableTargetsSayWhy) {
  const char* targets[] = {
      "odbc:DSN=pavex_no_such_source",
      "odbc:DRIVER=/nonexistent/driver.so;SERVER=localhost",
      "odbc:",
  };
  for (const char* target : targets) {
    EXPECT_EQ(zvz_Connect(target), 0) << target;
    EXPECT_NE(std::string(zvz_LastError(0)).find("connecting: ["), std::string::npos)
        << target << ": " << zvz_LastError(0);
  }
}

}  // namespace
}  // namespace zavazaz::testing
