// The data set written by COPY on the test PostgreSQL server of
// scripts/servers, read back through the library; skipped without it.
#include "bench/postgres_data_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/library_data_sink.h"
#include "platform/zavazaz/testing/test_servers.h"
#include "zavazaz/zavazaz.h"

namespace pavex::bench {
namespace {

// The expected values below depend on this shape: the highest ID00 of BENCH2 is its 40.
constexpr DataSetShape kShape{2, 40};

// Writes through the sink but reads back on a connection of its own, hdbc_, so a test sees only
// what the sink has committed.
class PostgresDataSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zavazaz::testing::TargetOrSkip(zavazaz::testing::kTestServers[0], &target_);
    if (target_.empty()) return;
    hdbc_ = zvz_Connect(target_.c_str());
    ASSERT_GT(hdbc_, 0) << zvz_LastError(0);
    ASSERT_NE(sysUseDataBase(hdbc_, "TESK_DATA"), 0) << zvz_LastError(hdbc_);
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped or failed SetUp too; without a connection there is
    // nothing to drop.
    if (hdbc_ <= 0) return;
    DropDataSet(hdbc_, kShape);
    (void)sysUseDataBase(hdbc_, "TESK_DATA");
    (void)odbc_ExecSQL(hdbc_, "Drop Table COPYCHECK");
    zvz_Disconnect(hdbc_);
  }
  std::unique_ptr<PostgresDataSink> open() {
    std::string error;
    // The sink takes the bare connection string, so the target's first five characters are cut
    // off.
    auto sink = PostgresDataSink::open(target_.substr(5), &error);
    EXPECT_TRUE(sink) << error;
    return sink;
  }
  // The first column of every row of SQL, as text.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    const int hstmt = ExecSQL(hdbc_, sql.c_str());
    EXPECT_GT(hstmt, 0) << sql << ": " << zvz_LastError(hdbc_);
    // A failed statement gives no rows: the vector stays empty and the expectation above has
    // recorded the error.
    while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) {
      std::string buffer(255, ' ');
      sysBufferTableGetData(hstmt, 1, buffer.data());
      // Copies up to the first NUL, which leaves out the blanks that the buffer was filled with.
      values.emplace_back(buffer.c_str());
    }
    odbc_FreeStmtHandle(hstmt);
    return values;
  }

  std::string target_;
  int hdbc_ = 0;
};

// COPY's text format gives tabs, line ends and backslashes a meaning of
// their own: values that hold them arrive as they were written.
TEST_F(PostgresDataSinkTest, ValuesArriveAsWritten) {
  if (target_.empty()) return;
  // The second text holds \N, which COPY's text format reads as NULL unless its backslash is
  // escaped.
  const std::vector<std::string> texts = {"tab\there", "back\\slash \\N", "line\nbreak\r",
                                          "中文 and ASCII"};
  {
    // The sink lives in this block only, so it is gone before the table is read.
    auto sink = open();
    ASSERT_TRUE(sink);
    const std::string columns[] = {"ID00", "F01"};
    ASSERT_TRUE(sink->execute("TESK_DATA", "Create Table COPYCHECK (ID00 INTEGER, F01 TEXT)"))
        << sink->error();
    ASSERT_TRUE(sink->beginRows("TESK_DATA", "COPYCHECK", columns)) << sink->error();
    for (size_t i = 0; i < texts.size(); ++i) {
      const Cell cells[] = {Cell::of(static_cast<std::int64_t>(i)), Cell::of(texts[i])};
      ASSERT_TRUE(sink->row(cells)) << sink->error();
    }
    // Number 99 sorts after the texts' 0 to 3, so the NULL is the last row read.
    const Cell null[] = {Cell::of(std::int64_t{99}), Cell::null()};
    ASSERT_TRUE(sink->row(null) && sink->endRows() && sink->commit()) << sink->error();
  }
  std::vector<std::string> expected;
  // 254 is the reading buffer's 255 less the terminator; these texts are shorter and stay whole.
  for (const std::string& text : texts) expected.push_back(text.substr(0, 254));
  expected.push_back("<null>");
  // Coalesce gives NULL a text of its own, so it cannot be taken for an empty value.
  EXPECT_EQ(column("Select Coalesce(F01, '<null>') From COPYCHECK Order By ID00"), expected);
}

TEST_F(PostgresDataSinkTest, TheDataSetIsWrittenWhole) {
  if (target_.empty()) return;
  {
    auto sink = open();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(WriteDataSet(kShape, *sink) && sink->commit()) << sink->error();
  }
  EXPECT_EQ(column("Select Count(*) From XTJS Where JS01 = 'BENCH2T'"),
            std::vector<std::string>{"8"});
  EXPECT_EQ(column("Select Max(ID00) From BENCH2"), std::vector<std::string>{"40"});
  // Count of a column passes over NULLs, so both tables must hold equally many F03 values that are
  // not NULL.
  EXPECT_EQ(column("Select Count(F03) From BENCH1T"), column("Select Count(F03) From BENCH1"));
  // SMCN is read from the other schema, so the connection has to switch first.
  ASSERT_NE(sysUseDataBase(hdbc_, "TESK_SYS"), 0);
  EXPECT_EQ(column("Select Count(*) From SMCN"), std::vector<std::string>{"36"});
}

TEST_F(PostgresDataSinkTest, AFailedWriteKeepsNothing) {
  if (target_.empty()) return;
  {
    auto sink = open();
    ASSERT_TRUE(sink);
    // The writing itself must succeed, or the missing table below would prove nothing about the
    // commit.
    ASSERT_TRUE(WriteDataSet(kShape, *sink));
  }  // never committed
  // PostgreSQL rolls back the creation of tables along with their rows, so the query fails with 0
  // instead of finding BENCH1 empty.
  EXPECT_EQ(ExecSQL(hdbc_, "Select * From BENCH1"), 0);
}

}  // namespace
}  // namespace pavex::bench
