#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "dbaccess/fetch_buffer.h"
#include "dbaccess/library.h"
#include "dbaccess/sql_text.h"
#include "zavazaz/zavazaz.h"

namespace pavex::dbaccess {
namespace {

TEST(SqlText, ApostrophesAreDoubled) {
  EXPECT_EQ(quoted(u"O'NEIL"), u"'O''NEIL'");
  EXPECT_EQ(doubleApostrophes(u"''"), u"''''");
  EXPECT_EQ(quoted(u""), u"''");
}

TEST(SqlText, PlainIdentifiers) {
  struct Row {
    const char16_t* name;
    bool plain;
  } rows[] = {
      {u"CONTRACT", true}, {u"CT00", true}, {u"合同表", true},  {u"A_B$C#", true},
      {u"", false},        {u"A B", false}, {u"A;DROP", false}, {u"X'Y", false},
      {u"T.C", false},     {u"A--", false}, {u"(A)", false},    {u"Ä1", true},
  };
  for (const auto& row : rows) EXPECT_EQ(isPlainIdentifier(row.name), row.plain);
}

TEST(CutAtNull, CutsAtNulAndTrimsBlanksOnly) {
  struct Row {
    std::u16string in, out;
  } rows[] = {
      {u"", u""},
      {u"   ", u""},
      {u"  a b  ", u"a b"},
      {std::u16string(u"ab\0cd", 5), u"ab"},
      {std::u16string(u" x \0   ", 7), u"x"},
      {u"\ta\t", u"\ta\t"},  // only U+0020 is trimmed
      {u"\u3000合同\u3000", u"\u3000合同\u3000"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(cutAtNull(row.in), row.out);
    std::u16string inPlace = row.in;
    cutAtNull(&inPlace);
    EXPECT_EQ(inPlace, row.out);
  }
}

TEST(FetchBuffer, NewBufferIsEmptyAndValuesAreCutAtNullAndTrimmed) {
  const auto dir = std::filesystem::temp_directory_path() / "pavex-dbaccess-test";
  std::filesystem::remove_all(dir);
  const std::int32_t hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
  ASSERT_GT(hdbc, 0);
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table T (A Text, B Text)"), 1);
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Insert Into T Values ('  合同 一  ', NULL)"), 1);

  FetchBuffer buffer;
  EXPECT_EQ(buffer.value(), u"");
  Statement stmt(Library::execQuery(hdbc, u"Select A, B From T"));
  ASSERT_TRUE(stmt.isOpen());
  ASSERT_NE(Library::moveToFirstRow(stmt.handle(), 1), 0);
  buffer.fetch(stmt.handle(), 1);
  EXPECT_EQ(buffer.value(), u"合同 一");
  buffer.fetch(stmt.handle(), 2);
  EXPECT_EQ(buffer.value(), u"");
  stmt.reset();
  EXPECT_EQ(zvz_OpenStatementCount(hdbc), 0);
  zvz_Disconnect(hdbc);
  std::filesystem::remove_all(dir);
}

TEST(FetchBuffer, EveryFetchHasTheWholeBufferWhateverTheLastOneWrote) {
  const auto dir = std::filesystem::temp_directory_path() / "pavex-dbaccess-refill-test";
  std::filesystem::remove_all(dir);
  const std::int32_t hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
  ASSERT_GT(hdbc, 0);
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table T (N Integer, A Text)"), 1);
  const std::string longValue(3000, 'x');
  for (const auto& [n, value] : {std::pair{1, longValue},
                                 {2, std::string("ab")},
                                 {3, longValue},
                                 {4, std::string()},
                                 {5, longValue}}) {
    ASSERT_EQ(
        odbc_ExecSQL(hdbc,
                     ("Insert Into T Values (" + std::to_string(n) + ", '" + value + "')").c_str()),
        1);
  }
  FetchBuffer buffer;
  Statement stmt(Library::execQuery(hdbc, u"Select A From T Order By N"));
  std::vector<std::size_t> lengths;
  for (std::int32_t row = Library::moveToFirstRow(stmt.handle(), 1); row != 0;
       row = Library::moveNext(stmt.handle())) {
    buffer.fetch(stmt.handle(), 1);
    lengths.push_back(buffer.value().size());
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{1024, 2, 1024, 0, 1024}));
  stmt.reset();
  zvz_Disconnect(hdbc);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pavex::dbaccess
