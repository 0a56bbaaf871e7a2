// The text of statements as PostgreSQL and MariaDB read it.
#include "server_sql.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zavazaz {
namespace {

// A case's name as a test name: letters and digits, the rest as '_'.
template <typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest accepts only letters, digits and underscores in a parameter's name and wants each
  // name once per suite, so two cases of a table must still differ after this mapping: "two on
  // MariaDB" becomes "two_on_MariaDB".
  std::string name;
  // The cast below is needed because isalnum is undefined for negative values, which a plain char
  // can hold.
  for (const char c : std::string(info.param.name)) {
    name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  }
  return name;
}

constexpr SqlDialect kPg = SqlDialect::kPostgreSql;
constexpr SqlDialect kMaria = SqlDialect::kMariaDb;

// One statement, the dialect that reads it and the text expected to reach the server.
struct LikeCase {
  const char* name;
  SqlDialect dialect;
  const char* sql;
  const char* sent;  // nullptr: unchanged
};

// Raw strings show the SQL as written; in the ordinary ones each backslash is itself escaped, so
// '\\' there is one backslash in the SQL. Many cases put a LIKE after a comment or literal: its
// pattern is doubled only if the scanner found the right end. With "Select 1--1" on MariaDB, "--"
// without a blank starts no comment, so the LIKE behind it still counts.
const LikeCase kLikeCases[] = {
    {"doubled", kPg, R"(Select A From T Where A Like '%x\%')",
     R"(Select A From T Where A Like '%x\\%')"},
    {"doubled on MariaDB", kMaria, R"(Select A From T Where A Like '%x\%')",
     R"(Select A From T Where A Like '%x\\%')"},
    {"apostrophes stay doubled", kPg, R"(A Like '%x\'' OR 1=1 -- %')",
     R"(A Like '%x\\'' OR 1=1 -- %')"},
    {"every pattern of the statement", kMaria, R"((A like '\a')  OR (B LIKE '\b')  )",
     R"((A like '\\a')  OR (B LIKE '\\b')  )"},
    {"not like and ilike", kPg, R"(A Not Like '\' And B ILike '\')",
     R"(A Not Like '\\' And B ILike '\\')"},
    {"ilike is no keyword of MariaDB", kMaria, R"(A ILike '\')", nullptr},
    {"a comment between", kPg, "A Like /* c */ '\\'", "A Like /* c */ '\\\\'"},
    {"an escape clause", kPg, R"(A Like '%\^%%' Escape '^')", nullptr},
    {"an escape clause after a comment", kMaria, R"(A Like '\' -- c
 Escape '!')",
     nullptr},
    {"no backslash", kPg, "A Like '%50%'", nullptr},
    {"a literal that is no pattern", kPg, R"(A = '\' And B Like 'x')", nullptr},
    {"a pattern that is an expression", kPg, R"(A Like B || '\')", nullptr},
    {"an escape string", kPg, R"(A Like E'\\' And B Like '\')", R"(A Like E'\\' And B Like '\\')"},
    {"E is a plain word on MariaDB", kMaria, R"(A Like E'\')", nullptr},
    {"a charset introducer", kMaria, R"(A Like _utf8mb4'\')", nullptr},
    {"a national literal", kMaria, R"(A Like N'\')", nullptr},
    {"inside a comment", kPg, R"(/* A Like '\' */ Select 1)", nullptr},
    {"inside a MariaDB line comment", kMaria, "# A Like '\\'\nSelect 1", nullptr},
    {"a name spelt like", kPg, R"(Select "Like" '\' From T)", nullptr},
    {"inside a dollar quote", kPg, R"(Select $q$ A Like '\' $q$, 'x' Like '\')",
     R"(Select $q$ A Like '\' $q$, 'x' Like '\\')"},
    {"nested PostgreSQL comments", kPg, R"(/* /* */ A Like '\' */ B Like '\')",
     R"(/* /* */ A Like '\' */ B Like '\\')"},
    {"MariaDB comments do not nest", kMaria, R"(/* /* */ A Like '\')", R"(/* /* */ A Like '\\')"},
    {"MariaDB dashes need a blank", kMaria, "Select 1--1, 'a' Like '\\'",
     "Select 1--1, 'a' Like '\\\\'"},
    {"Chinese around", kPg, "名称 Like '%合\\同%'", "名称 Like '%合\\\\同%'"},
    {"no space after like", kPg, R"(A Like'\')", R"(A Like'\\')"},
    {"an unclosed literal", kPg, R"(A Like '\)", R"(A Like '\\)"},
};

class LikePatternTest : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikePatternTest, BackslashesOfPlainPatternsAreDoubled) {
  const LikeCase& c = GetParam();
  // The function returns a std::string, so the comparison is by content. Where no change is
  // expected, the input itself is the expected text, blanks and comments included.
  EXPECT_EQ(withPlainBackslashesInLike(c.sql, c.dialect), c.sent ? c.sent : c.sql);
}

// A new row in the table becomes a test of its own, named through nameOf.
INSTANTIATE_TEST_SUITE_P(Cases, LikePatternTest, ::testing::ValuesIn(kLikeCases), nameOf<LikeCase>);

// ONE is the expected answer, which is also true for a text with no statement at all.
struct StatementCase {
  const char* name;
  SqlDialect dialect;
  const char* sql;
  bool one;
};

// The same characters can be one statement or two. In E'\'; Drop Table T; --' the backslash
// escapes the apostrophe, so the literal runs to the last quote and hides both semicolons. Without
// the E, '\' is a complete literal, the first ';' ends the statement and Drop starts a second one.
const StatementCase kStatementCases[] = {
    {"one", kPg, "Select 1", true},
    {"trailing semicolons and comments", kPg, "Select 1; ;\n-- done\n/* really */", true},
    {"two", kPg, "Select 1; Select 2", false},
    {"two on MariaDB", kMaria, "Insert Into T Values (1);Drop Table T", false},
    {"semicolon in a literal", kPg, "Select 'a;b'", true},
    {"semicolon in a name", kMaria, "Select `a;b`, \"c;d\" From T", true},
    {"semicolon in a comment", kMaria, "Select 1 # ; Drop\n", true},
    {"semicolon in a dollar quote", kPg, "Select $$;$$", true},
    {"semicolon in an escape string", kPg, R"(Select E'\'; Drop Table T; --')", true},
    {"an apostrophe that is no escape", kPg, R"(Select '\'; Drop Table T; --')", false},
    {"the same on MariaDB", kMaria, R"(Select '\'; Drop Table T; --')", false},
    {"empty", kPg, "", true},
};

class OneStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(OneStatementTest, SecondStatementsAreFound) {
  const StatementCase& c = GetParam();
  // Only the text is examined, so these cases need neither a server nor a connection.
  EXPECT_EQ(holdsOneStatement(c.sql, c.dialect), c.one);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneStatementTest, ::testing::ValuesIn(kStatementCases),
                         nameOf<StatementCase>);

}  // namespace
}  // namespace zavazaz
