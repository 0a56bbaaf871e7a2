/*
 * Checks how SqlText picks names out of SQL by running small statements through it and comparing
 * the result with hand-written lists. The token indexes it hands out are the link between the
 * steps: bareNames() and createdName() yield them, name() turns one into its text, and qualified()
 * takes a selection of them and rewrites the statement. SqliteConnection::prepare chains the calls
 * in the same way.
 */
#include "sql_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavazaz {
namespace {

std::vector<std::string> bareNamesOf(std::string_view sql) {
  const SqlText text(sql);
  std::vector<std::string> names;
  for (const size_t token : text.bareNames()) names.push_back(text.name(token));
  return names;
}

using Names = std::vector<std::string>;

TEST(SqlTextTest, BareNames) {
  struct Case {
    const char* name;
    const char* sql;
    Names expected;
  };
  // Keywords are expected among the names, since telling them from tables is not asked of
  // bareNames(). In "common table" both t and T are absent, because the WITH clause itself defines
  // that name whatever its case, while the column A stays.
  const Case cases[] = {
      {"select", "Select A From T", {"Select", "A", "From", "T"}},
      {"qualified", "Select S.T.A From S.T", {"Select", "From"}},
      {"qualified with blanks", "Select * From S . T", {"Select", "From"}},
      {"quoted",
       "Select \"a\"\"b\", [c d], `e` From x",
       {"Select", "a\"b", "c d", "e", "From", "x"}},
      {"literals and parameters", "Select 'T', x'00', 1.5e3, :T, ?1, @T, $T", {"Select"}},
      {"comments", "Select -- T\n/* T */ 1", {"Select"}},
      {"alias after AS", "Select 1 As T", {"Select", "As"}},
      {"common table",
       "With t(A) As (Select 1) Select A From T",
       {"With", "A", "As", "Select", "Select", "A", "From"}},
      {"materialized",
       "With T As Not Materialized (Select 1) Select 1",
       {"With", "As", "Materialized", "Select", "Select"}},  // Not: as if an alias
      {"window",
       "Select sum(A) Over W From X Window W As (Order By A)",
       {"Select", "sum", "A", "Over", "From", "X", "Window", "As", "Order", "By", "A"}},
      {"non-ascii", "Select 名 From 表", {"Select", "名", "From", "表"}},
  };
  for (const Case& c : cases) EXPECT_EQ(bareNamesOf(c.sql), c.expected) << c.name;
}

TEST(SqlTextTest, CreatedName) {
  struct Case {
    const char* sql;
    const char* expected;  // nullptr: none to qualify
  };
  const Case cases[] = {
      {"Create Table T(A)", "T"},
      {"create unique index I On T(A)", "I"},
      {"Create Table If Not Exists \"T\"(A)", "T"},
      {"Create View V As Select 1", "V"},
      {"Create Trigger R After Insert On T Begin Select 1; End", "R"},
      {"Create Virtual Table F Using fts5(A)", "F"},
      {"Create Temp Table T(A)", nullptr},
      {"Create Table S.T(A)", nullptr},
      {"Select 1", nullptr},
  };
  for (const Case& c : cases) {
    const SqlText text(c.sql);
    const auto created = text.createdName();
    if (c.expected) {
      // ASSERT rather than EXPECT: the next line dereferences the optional, so the test has to
      // stop here when it is empty.
      ASSERT_TRUE(created.has_value()) << c.sql;
      EXPECT_EQ(text.name(*created), c.expected) << c.sql;
    } else {
      EXPECT_FALSE(created.has_value()) << c.sql;
    }
  }
}

TEST(SqlTextTest, QualifiedPrefixesTheChosenNames) {
  const SqlText text("Select A From T, \"U\" Where 'T' = T.A");
  const std::vector<size_t> names = text.bareNames();  // Select A From T U Where
  ASSERT_EQ(names.size(), 6u);
  // The tokens count from 0 as Select, A, From, T, U, Where, so 4 is U and 3 is T. They are passed
  // in descending order because callers need not sort: prepare() appends a created name after the
  // others.
  const std::vector<size_t> chosen = {names[4], names[3]};
  EXPECT_EQ(text.qualified(chosen, "TESK_DATA"),
            "Select A From \"TESK_DATA\".T, \"TESK_DATA\".\"U\" Where 'T' = T.A");
}

TEST(SqlTextTest, BlankSql) {
  EXPECT_TRUE(isBlankSql(""));
  EXPECT_TRUE(isBlankSql(" ; -- x\n /* y */ ;"));
  EXPECT_FALSE(isBlankSql("; Select 1"));
  // A comment left open runs to the end of the text, so nothing remains that could be a statement.
  EXPECT_TRUE(isBlankSql("/* unterminated"));
}

}  // namespace
}  // namespace zavazaz
