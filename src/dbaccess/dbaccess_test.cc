/*
 * Tests the database access layer in two ways. Quoting, identifier checks and trimming are plain
 * functions, run over tables of inputs and results. The fetch buffer is also read from real SQLite
 * databases, under temporary folders that are deleted before and after: connect, store or select a
 * value, step to the row, fetch, compare. Where the expected text is not written out, a second and
 * simpler route computes it. Statements are closed before their connection is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dbaccess/fetch_buffer.h"
#include "dbaccess/library.h"
#include "dbaccess/sql_text.h"
#include "pavex/text/text.h"
#include "platform/zavazaz/testing/test_locale.h"
#include "zavazaz/zavazaz.h"

namespace pavex::dbaccess {
namespace {

// A folder of this process's own: test runs of other build folders may go
// on side by side on this machine.
std::filesystem::path TestFolder(const std::string& name) {
  // The process id is appended to the name, as in pavex-dbaccess-test-4711; within one process the
  // tests keep apart by using different names.
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

TEST(SqlText, ApostrophesAreDoubled) {
  EXPECT_EQ(quoted(u"O'NEIL"), u"'O''NEIL'");
  // Doubling alone adds no outer quotes: two apostrophes become four. The quoted empty text below
  // is just the outer pair.
  EXPECT_EQ(doubleApostrophes(u"''"), u"''''");
  EXPECT_EQ(quoted(u""), u"''");
}

TEST(SqlText, PlainIdentifiers) {
  // The rows give the rule by example: letters of several scripts, digits, _, $ and # are
  // accepted, while an empty name, a blank or other punctuation is not. T.C fails because the dot
  // makes it two names.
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
  // The lengths 5 and 7 are given explicitly because a string built from a bare literal would end
  // at its first NUL and lose the part under test.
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
    // The overload that works in place must agree with the one that returns a new string.
    std::u16string inPlace = row.in;
    cutAtNull(&inPlace);
    EXPECT_EQ(inPlace, row.out);
  }
}

std::u16string repeated(std::u16string_view piece, int times) {
  std::u16string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A wide value is taken as its UTF-8 form would be, whatever its units:
// where the text before its NUL has no surrogate and fits, without that
// road.
TEST(FetchBuffer, TakesAWideValueAsItsUtf8FormWouldBeTaken) {
  // Built by count, since a literal holding just a NUL would be read as an empty string.
  const std::u16string nul(1, u'\0');
  // The rows gather around two borders: the limit of 1024 characters, with a NUL just past it or
  // well before it, and surrogates, whole or alone, on either side of a NUL. 1030 pairs are 2060
  // units but 1030 characters, so units and characters must not be mixed up.
  const struct {
    const char* name;
    std::u16string value;
  } rows[] = {
      {"empty", u""},
      {"only blanks", u"    "},
      {"blanks around", u"  合同 alpha  "},
      {"a NUL inside", u" ab " + nul + u" cd"},
      {"a NUL first", nul + u"ab"},
      {"a pair", u"x\U0001F600y "},
      {"a lone high surrogate", u"x\xD800y"},
      {"a lone low surrogate at the end", u"xy \xDC00"},
      {"a lone surrogate after the NUL", u"ab " + nul + u"\xD800"},
      {"a lone surrogate before the NUL", u"\xDBFF " + nul + u"x"},
      {"1024 units", repeated(u"合", 1024)},
      {"1025 units", repeated(u"合", 1025)},
      {"1025 units, a NUL at the 1025th", repeated(u"合", 1024) + nul},
      {"2000 units, a NUL at the 1000th", repeated(u"x", 999) + nul + repeated(u"y", 1000)},
      {"1030 pairs", repeated(u"\U00020000", 1030)},
      {"blanks and then 1024 units", repeated(u" ", 10) + repeated(u"x", 1024)},
  };
  // The strings are reused for all values, so anything left over from an earlier one would show as
  // a difference.
  std::u16string out, expected;
  std::string utf8, scratch;
  for (const auto& row : rows) {
    // Lengths 0 to 19 take a prefix and length 20 takes the whole value. A value of 2000 units is
    // thus tried 21 times, and one of 4 blanks 5 times, its last prefix being the whole.
    for (std::size_t length = 0; length <= std::min<std::size_t>(row.value.size(), 20); ++length) {
      // Every short start too, so that the stops meet every place of a
      // block of units.
      const std::u16string_view value =
          length < 20 ? std::u16string_view(row.value).substr(0, length) : row.value;
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(value.size()));
      // The expected text takes the long way through UTF-8, so a lone surrogate counts as whatever
      // that conversion makes of it.
      text::toUtf8(value, &utf8);
      takeUtf8Value(utf8, &expected);
      // Filled beforehand, so that a call which left the output alone, say for an empty value,
      // would be caught.
      out = u"what the buffer held before";
      takeUtf16Value(value, &out, &scratch);
      // Compared as a plain truth value, which keeps thousands of characters out of a failure
      // message.
      EXPECT_TRUE(out == expected);
    }
  }
}

TEST(FetchBuffer, NewBufferIsEmptyAndValuesAreCutAtNullAndTrimmed) {
  const auto dir = TestFolder("pavex-dbaccess-test");
  // A folder left behind under the same process id would already hold table T, and creating it
  // would fail.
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
  // The outer blanks are gone and the one between the words stays.
  EXPECT_EQ(buffer.value(), u"合同 一");
  // The buffer still holds the first column's text here, so this also shows that a NULL clears it.
  buffer.fetch(stmt.handle(), 2);
  EXPECT_EQ(buffer.value(), u"");
  stmt.reset();
  // Shows that reset() closed the statement in the library and did not merely forget the handle.
  EXPECT_EQ(zvz_OpenStatementCount(hdbc), 0);
  zvz_Disconnect(hdbc);
  std::filesystem::remove_all(dir);
}

TEST(FetchBuffer, EveryFetchHasTheWholeBufferWhateverTheLastOneWrote) {
  const auto dir = TestFolder("pavex-dbaccess-refill-test");
  std::filesystem::remove_all(dir);
  const std::int32_t hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
  ASSERT_GT(hdbc, 0);
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table T (N Integer, A Text)"), 1);
  const std::string longValue(3000, 'x');
  // Long and short values alternate: if the buffer kept the size of the last text, the 3000
  // letters after "ab" or after the empty value would come back shorter than 1024.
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
  // The order is asked for explicitly because SQL promises none without it, and the lengths below
  // are compared by position.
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

struct LengthRow {
  const char* name;
  std::u16string stored;
  std::u16string expected;
  bool inGbk;  // the characters exist in GBK too
};

// The buffer holds 1024 characters whatever the script: Chinese was cut at
// 341 characters when the buffer was 1024 bytes of UTF-8.
TEST(FetchBuffer, ValuesOfUpTo1024CharactersComeBackWholeInEveryScript) {
  // In UTF-8 these 402 characters take 1206 bytes, so a limit counted in bytes would cut them and
  // one counted in characters does not.
  const std::u16string note = repeated(u"备注", 200) + u"尾巴";  // 402 characters
  // Two rows need working out. One letter and 1023 pairs make 1024 characters in 2047 units, so
  // the cut counts a pair as one. In the last row 1020 blanks and four characters fill the limit,
  // and only then are the blanks trimmed; trimming first would have kept all six characters.
  const LengthRow rows[] = {
      {"402 Chinese characters ending in 尾巴", note, note, true},
      {"1024 Chinese characters", repeated(u"合", 1024), repeated(u"合", 1024), true},
      {"1030 Chinese characters: the first 1024", repeated(u"合", 1030), repeated(u"合", 1024),
       true},
      {"1024 ASCII letters", repeated(u"x", 1024), repeated(u"x", 1024), true},
      {"1025 ASCII letters: the first 1024", repeated(u"x", 1025), repeated(u"x", 1024), true},
      {"1024 characters beyond the first plane", repeated(u"\U00020000", 1024),
       repeated(u"\U00020000", 1024), false},
      {"a cut never splits a pair", u"x" + repeated(u"\U00020000", 1030),
       u"x" + repeated(u"\U00020000", 1023), false},
      {"blanks are trimmed after the cut", repeated(u" ", 1020) + u"合作尾巴后面", u"合作尾巴",
       true},
  };
  const auto dir = TestFolder("pavex-dbaccess-length-test");
  for (const bool gbk : {false, true}) {
    // Lives for one pass of the loop, so the locale object is there for both the storing and the
    // reading of that pass.
    std::optional<zavazaz::testing::GbkLocale> locale;
    if (gbk) {
      locale.emplace();
      if (!locale->active()) continue;  // no GBK locale on this machine
    }
    std::filesystem::remove_all(dir);
    const std::int32_t hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
    ASSERT_GT(hdbc, 0);
    ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table T (N Integer, A Text)"), 1);
    // The row's place in the table is stored as N, so the ordered query returns the values in the
    // order of the expectations.
    for (std::size_t n = 0; n < std::size(rows); ++n) {
      const std::u16string insert = u"Insert Into T Values (" + text::fromUtf8(std::to_string(n)) +
                                    u", '" + rows[n].stored + u"')";
      ASSERT_EQ(Library::execStatement(hdbc, insert), 1) << Library::lastError(hdbc).size();
    }
    FetchBuffer buffer;
    Statement stmt(Library::execQuery(hdbc, u"Select A From T Order By N"));
    std::size_t n = 0;
    for (std::int32_t row = Library::moveToFirstRow(stmt.handle(), 1); row != 0;
         row = Library::moveNext(stmt.handle()), ++n) {
      // The row was stored all the same, and continue still runs ++n, so rows and expectations
      // stay in step.
      if (gbk && !rows[n].inGbk) continue;
      SCOPED_TRACE(std::string(rows[n].name) + (gbk ? " (GBK)" : " (UTF-8)"));
      buffer.fetch(stmt.handle(), 1);
      // The sizes are compared first because they make a readable message; the text itself is
      // compared on the next line.
      EXPECT_EQ(buffer.value().size(), rows[n].expected.size());
      EXPECT_TRUE(buffer.value() == rows[n].expected);
    }
    // Without this count a query that returned no rows would pass unnoticed.
    EXPECT_EQ(n, std::size(rows));
    stmt.reset();
    zvz_Disconnect(hdbc);
  }
  std::filesystem::remove_all(dir);
}

// What the buffer makes of a value as the library writes it into 4096
// blanks: its first 1024 characters up to a NUL, less the blanks.
std::u16string throughTheBuffer(std::int32_t hstmt, std::int32_t column) {
  // 4096 bytes are 1024 characters of at most four bytes each, so a value's first 1024 characters
  // fit in any script.
  std::string narrow(FetchBuffer::kBytes, ' ');
  (void)Library::getData(hstmt, column, narrow.data());
  // Ends the text at its first NUL. If the library wrote none, the string's own terminator stops
  // the count at 4096.
  narrow.resize(std::strlen(narrow.c_str()));
  // Cuts by characters but resizes in bytes, and does so before cutAtNull trims, so blanks within
  // the first 1024 characters count towards the limit.
  narrow.resize(text::utf8PrefixLength(narrow, FetchBuffer::kCharacters));
  return cutAtNull(text::fromUtf8(narrow));
}

// The value read as the library holds it is cut as the buffer would cut it,
// whatever its bytes.
TEST(FetchBuffer, ReadsEveryValueAsTheBufferedReadGivesIt) {
  // The values are SQL expressions because char(0) and casts from hex can make texts that a quoted
  // literal cannot hold, such as a NUL or broken UTF-8. 10000 hex digits 8 give 5000 bytes of
  // 0x88, none of which can begin a character. After 4094 letters a four-byte character takes
  // bytes 4095 to 4098 and so crosses the end of a 4096-byte buffer.
  const struct {
    const char* name;
    std::string expression;  // of the value, in SQLite
  } rows[] = {
      {"a NUL inside", "'ab' || char(0) || 'cd'"},
      {"blanks around a NUL", "'  ab ' || char(0) || ' cd'"},
      {"ill-formed bytes", "Cast(x'61FF80E4B8' As Text)"},
      {"5000 continuation bytes",
       "Cast(zeroblob(0) || x'" + std::string(2 * 5000, '8') + "' As Text)"},
      {"a four-byte character across the buffer's end",
       "'" + std::string(4094, 'x') + "' || '😀' || 'y'"},
      {"a cut sequence at the buffer's end",
       "'" + std::string(4095, 'x') + "' || Cast(x'E4B8' As Text)"},
      {"only blanks", "'     '"},
      {"blanks, a NUL and more text", "'   ' || char(0) || '  x'"},
      {"a cut sequence before a NUL", "Cast(x'20E4B800E4B8AD20' As Text)"},
      {"Chinese and ASCII with blanks at both ends", "'  项目 alpha 采购会议 zone报告   '"},
      {"1024 bytes ending in blanks",
       "'" + std::string(1000, 'x') + "' || '" + std::string(24, ' ') + "'"},
      {"1025 bytes, a NUL past the 1024th",
       "'项' || '" + std::string(1020, 'x') + "' || char(0) || 'y'"},
      {"a number", "2.5"},
  };
  const auto dir = TestFolder("pavex-dbaccess-view-test");
  std::filesystem::remove_all(dir);
  const std::int32_t hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
  ASSERT_GT(hdbc, 0);
  FetchBuffer buffer;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared inside the loop, so that each statement is closed before the next one opens and
    // before the connection ends.
    Statement stmt(Library::execQuery(hdbc, text::fromUtf8("Select " + row.expression)));
    ASSERT_TRUE(stmt.isOpen()) << text::toUtf8(Library::lastError(hdbc));
    ASSERT_NE(Library::moveToFirstRow(stmt.handle(), 1), 0);
    EXPECT_EQ(buffer.fetch(stmt.handle(), 1), 1);
    // Reads the same column of the same row a second time, by the other route.
    EXPECT_TRUE(buffer.value() == throughTheBuffer(stmt.handle(), 1));
  }
  // No statement with this number was opened here. The fetch must report 0 and also drop the text
  // left from the last row.
  EXPECT_EQ(buffer.fetch(999, 1), 0) << "an unknown statement";
  EXPECT_EQ(buffer.value(), u"");
  zvz_Disconnect(hdbc);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pavex::dbaccess
