// The data set, written both ways, read back through the library; the floor
// and the statement log on it.
#include "bench/bench_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "bench/floor.h"
#include "bench/library_data_sink.h"
#include "bench/sqlite_data_sink.h"
#include "bench/statement_log.h"
#include "zavazaz/zavazaz.h"

namespace pavex::bench {
namespace {

// With the twins these are 4 catalog entries, the number behind the counts in expectTheDataSet().
constexpr DataSetShape kShape{2, 40};

// Gives each test a new folder of its own, removed afterwards. The connection is not opened in
// SetUp, so a test can first write the database files directly and then call connect(); hdbc_
// stays 0 until then.
class BenchDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-data-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in place, so pattern must
    // be a writable string and is the folder's path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The connection is closed before the folder under it is deleted. A test that did not connect,
    // or failed to, has nothing to close.
    if (hdbc_ > 0) zvz_Disconnect(hdbc_);
    std::filesystem::remove_all(folder_);
  }
  void connect() {
    hdbc_ = zvz_Connect(("sqlite:" + folder_).c_str());
    ASSERT_GT(hdbc_, 0) << zvz_LastError(0);
  }
  // The first column of every row of SQL, as text.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    const int hstmt = ExecSQL(hdbc_, sql.c_str());
    EXPECT_GT(hstmt, 0) << sql << ": " << zvz_LastError(hdbc_);
    // A statement that failed has already been reported by the check above; the loop is then
    // skipped and the list comes back empty, so the caller's comparison fails too and the test
    // goes on.
    while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) {
      std::string buffer(255, ' ');
      sysBufferTableGetData(hstmt, 1, buffer.data());
      // Going through c_str() copies up to the first zero byte only, which leaves the rest of the
      // 255-character buffer out of the value.
      values.emplace_back(buffer.c_str());
    }
    odbc_FreeStmtHandle(hstmt);
    return values;
  }
  // Shared by both ways of writing, so that they are held to the same contents. The figures follow
  // from kShape: 4 entries in SMTN, 4 x (1 + 8) = 36 columns in SMCN, 8 chosen fields for a single
  // twin, and 40 as the last record number.
  void expectTheDataSet() {
    EXPECT_EQ(column("Select ST08 From SMTN"), std::vector<std::string>(4, "ID00"));
    EXPECT_EQ(column("Select Count(*) From SMCN"), std::vector<std::string>{"36"});
    EXPECT_EQ(column("Select Count(Distinct CL00) From XTJS Where JS01 = 'BENCH2T'"),
              std::vector<std::string>{"8"});
    EXPECT_EQ(column("Select Max(ID00) From BENCH2"), std::vector<std::string>{"40"});
    const std::vector<std::string> rows = column("Select F03 From BENCH1 Order By ID00");
    EXPECT_EQ(rows.size(), 40u);
    // The twin has to give the same values in the same order as its table, which shows that the
    // view reads the table's rows.
    EXPECT_EQ(column("Select F03 From BENCH1T Order By ID00"), rows);
  }

  std::string folder_;
  int hdbc_ = 0;
};

// The floors print the descriptions the search reports, whatever case the
// database gives a result's column names in.
TEST(SearchedDescriptionTest, NamesTheDataColumnsInEitherCase) {
  // "F0" and "F011" are one character short of and beyond a real column name; like the catalog's
  // column and the empty name they must come back unchanged.
  const struct {
    const char* column;
    const char* description;
  } rows[] = {{"F01", "字段1"}, {"f01", "字段1"},     {"F08", "字段8"},
              {"ID00", "IDNO"}, {"id00", "IDNO"},     {"F0", "F0"},
              {"F011", "F011"}, {"SMTN02", "SMTN02"}, {"", ""}};
  for (const auto& row : rows) {
    EXPECT_EQ(SearchedDescription(row.column), row.description) << row.column;
  }
}

TEST_F(BenchDataTest, WrittenStraightIntoTheFiles) {
  std::string error;
  {
    // The sink lives in a block of its own, so it is committed and destroyed before connect()
    // opens the same folder for reading.
    auto sink = SqliteDataSink::open(folder_, &error);
    ASSERT_TRUE(sink) << error;
    ASSERT_TRUE(WriteDataSet(kShape, *sink)) << sink->error();
    ASSERT_TRUE(sink->commit()) << sink->error();
  }
  connect();
  expectTheDataSet();
}

// The progress line of pavex bench is drawn from these calls.
TEST_F(BenchDataTest, TellsHowManyRecordsAreWritten) {
  std::string error;
  auto sink = SqliteDataSink::open(folder_, &error);
  ASSERT_TRUE(sink) << error;
  std::vector<std::pair<std::int64_t, std::int64_t>> told;
  // The step of 5000 is counted over both systems, so the second call falls at record 4000 of
  // BENCH2. The last 2000 records bring no further call.
  ASSERT_TRUE(WriteDataSet({2, 6000}, *sink, [&](std::int64_t written, std::int64_t total) {
    told.emplace_back(written, total);
  })) << sink->error();
  const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{5000, 12000},
                                                                       {10000, 12000}};
  EXPECT_EQ(told, expected);
}

TEST_F(BenchDataTest, WrittenThroughTheLibraryAndDroppedAgain) {
  connect();
  std::string error;
  {
    auto sink = LibraryDataSink::open(hdbc_, &error);
    ASSERT_TRUE(sink) << error;
    ASSERT_TRUE(WriteDataSet(kShape, *sink)) << sink->error();
    ASSERT_TRUE(sink->commit()) << sink->error();
  }
  expectTheDataSet();
  DropDataSet(hdbc_, kShape);
  // ExecSQL gives 0 where a statement fails, here because the table is gone. One stored table and
  // one view stand for the two kinds of things dropped.
  EXPECT_EQ(ExecSQL(hdbc_, "Select * From SMTN"), 0);
  EXPECT_EQ(ExecSQL(hdbc_, "Select * From BENCH1T"), 0);
}

TEST_F(BenchDataTest, AFailedWriteKeepsNothing) {
  connect();
  std::string error;
  {
    auto sink = LibraryDataSink::open(hdbc_, &error);
    ASSERT_TRUE(sink) << error;
    // The sink is destroyed at the end of this block without commit(). The table itself must then
    // be missing, not just empty: the CREATE statements are undone along with the rows.
    ASSERT_TRUE(WriteDataSet(kShape, *sink));
  }  // never committed
  EXPECT_EQ(ExecSQL(hdbc_, "Select * From BENCH1"), 0);
}

TEST_F(BenchDataTest, TheFloorReadsEveryValueOfTheLoggedStatements) {
  std::string error;
  {
    auto sink = SqliteDataSink::open(folder_, &error);
    ASSERT_TRUE(sink && WriteDataSet(kShape, *sink) && sink->commit());
  }
  connect();
  std::vector<std::string> statements;
  {
    // Statements are recorded while the log exists, so the list is copied out before the block
    // ends.
    StatementLog log;
    column("Select ID00 From BENCH1 Where ID00 <= 3");
    statements = log.statements();
  }
  column("Select 1");  // after the log: not recorded
  ASSERT_EQ(statements, std::vector<std::string>{"Select ID00 From BENCH1 Where ID00 <= 3"});

  auto floor = OpenSqliteFloor(folder_, &error);
  ASSERT_TRUE(floor) << error;
  std::uint64_t bytes = 0;
  ASSERT_TRUE(floor->run(statements, &bytes)) << floor->error();
  EXPECT_GT(bytes, 3u);  // "1", "2" and "3" at least
  const std::string broken[] = {"Select Nothing From Nowhere"};
  // The floor that has just succeeded is used again with a table that does not exist: run() must
  // now return false and error() must give a reason.
  EXPECT_FALSE(floor->run(broken, &bytes));
  EXPECT_FALSE(floor->error().empty());
}

}  // namespace
}  // namespace pavex::bench
