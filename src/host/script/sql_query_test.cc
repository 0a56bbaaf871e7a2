/*
 * Checks which statements count as queries and what running one gives back. For each test the
 * fixture opens one connection on a fresh SQLite folder, and completion() sends a statement
 * through RunSql and returns the JSON completion line, which the tests compare with literals.
 * Tables are created inside each test that needs them, since nothing is carried over from one test
 * to the next.
 */
#include "host/script/sql_query.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "zavazaz/zavazaz.h"

namespace pavex::host {
namespace {

TEST(IsQuery, ByTheFirstWord) {
  struct Row {
    const char* statement;
    bool query;
  };
  // "SelectX" is read as the single word SELECTX, so it is no query, and the empty statement has
  // no first word at all.
  const Row rows[] = {
      {"Select 1", true},           {"  select * From T", true},
      {"(SELECT 1)", true},         {"With X(A) As (Select 1) Select A From X", true},
      {"values (1), (2)", true},    {"Insert Into T Values (1)", false},
      {"Create Table T(A)", false}, {"Delete From T", false},
      {"SelectX", false},           {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsQuery(row.statement), row.query) << row.statement;
}

class RunSqlTest : public testing::Test {
 protected:
  void SetUp() override {
    // Named by process too: CTest runs each test in a process of its own, side
    // by side, and without address randomization (the sanitizer build) they
    // all place the fixture at the same address.
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("sql_query_test_" + std::to_string(::getpid()) + "_" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // Clears what an earlier run with the same process number and address may have left, or Create
    // Table would meet an existing table.
    std::filesystem::remove_all(folder_);
    hdbc_ = zvz_Connect(("sqlite:" + folder_.string()).c_str());
    ASSERT_GT(hdbc_, 0) << zvz_LastError(0);
  }
  void TearDown() override {
    // A failed connect leaves no positive handle, so there is nothing to disconnect. The
    // connection is closed before its folder is deleted.
    if (hdbc_ > 0) zvz_Disconnect(hdbc_);
    std::filesystem::remove_all(folder_);
  }

  nlohmann::ordered_json completion(const char* database, const char* statement) {
    return CompletionLine(RunSql(hdbc_, database, statement));
  }

  std::filesystem::path folder_;
  std::int32_t hdbc_ = 0;
};

TEST_F(RunSqlTest, ValuesComeAsStored) {
  ASSERT_EQ(completion("TESK_DATA", "Create Table T(A, B)"), R"(["done", null])"_json);
  ASSERT_EQ(completion("TESK_DATA",
                       "Insert Into T Values (1, 'x'), (2.5, Null), ('合同', -7), "
                       "('  padded  ', ''), (9007199254740993, '12')"),
            R"(["done", null])"_json);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back exact only when
  // read as an integer. '12' was stored as text and stays a string.
  EXPECT_EQ(completion("TESK_DATA", "Select A, B From T Order By rowid"),
            R"(["done", [[1, "x"], [2.5, null], ["合同", -7], ["  padded  ", ""],
                         [9007199254740993, "12"]]])"_json);
  // A query without rows gives an empty array, which a script can tell from the null of a
  // non-query.
  EXPECT_EQ(completion("TESK_DATA", "Select A From T Where 0"), R"(["done", []])"_json);
}

TEST_F(RunSqlTest, LongTextsComeWhole) {
  // 5000 bytes overflow the buffers of 1024 and 4096 bytes, so ColumnText goes round three times,
  // up to 16384.
  const std::string text(5000, 'w');
  ASSERT_EQ(completion("TESK_DATA", "Create Table L(V)"), R"(["done", null])"_json);
  ASSERT_EQ(completion("TESK_DATA", ("Insert Into L Values ('" + text + "')").c_str()),
            R"(["done", null])"_json);
  const nlohmann::ordered_json expected = {"done", {{text}}};
  EXPECT_EQ(completion("TESK_DATA", "Select V From L"), expected);
  // Multi-byte characters round the capacity: the value is not cut short.
  const std::string wide = std::string(1020, 'a') + "合同";
  // The text has 1020 + 2 * 3 = 1026 bytes. Cut after the first Han character it would have 1023,
  // and as 1023 + 3 is not below 1024 it is read again with 4096.
  ASSERT_EQ(completion("TESK_DATA", ("Update L Set V = '" + wide + "'").c_str()),
            R"(["done", null])"_json);
  EXPECT_EQ(completion("TESK_DATA", "Select V From L"), (nlohmann::ordered_json{"done", {{wide}}}));
}

TEST_F(RunSqlTest, FailuresCarryTheLibrarysReason) {
  const nlohmann::ordered_json noDatabase = completion("NOPE", "Select 1");
  EXPECT_EQ(noDatabase[0], "error");
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // library's wording open.
  EXPECT_EQ(noDatabase[1].get<std::string>().rfind("sql: ", 0), 0u) << noDatabase;
  // Select fails on the query path of RunSql and Drop on the other one; both must give the same
  // form of error.
  EXPECT_EQ(completion("TESK_DATA", "Select * From MISSING"),
            R"(["error", "sql: no such table: MISSING"])"_json);
  EXPECT_EQ(completion("TESK_DATA", "Drop Table MISSING"),
            R"(["error", "sql: no such table: MISSING"])"_json);
  // A failed query must not leave its statement handle open on the connection.
  EXPECT_EQ(zvz_OpenStatementCount(hdbc_), 0);
}

}  // namespace
}  // namespace pavex::host
