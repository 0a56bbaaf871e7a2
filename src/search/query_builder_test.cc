/*
 * Checks the search statement character by character, blanks included, and the two ways in which
 * building it fails. Each test runs a table of rows; for the statement tests a row's keys first
 * become a real ListView on a form, because BuildSearchSql takes the columns from the items' keys
 * and the table name from the list's tag. The pattern of a single word is tested on its own, so
 * the statement rows can concentrate on splitting the phrase, joining the tests and choosing the
 * fields.
 */
#include "search/query_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "pavex/ui/form.h"
#include "pavex/ui/list_view.h"

namespace pavex::search {
namespace {

// BuildLikeClause only tells kind 2 from the rest, so 1 stands here for the kinds that escape.
constexpr std::int32_t kKind1 = 1;
constexpr std::int32_t kKind2 = 2;

// A form that holds one chosen list.
class ListForm : public ui::Form {
 public:
  ListForm() : ui::Form(u"frmTest"), list(addControl<ui::ListView>(u"lstChose")) {}
  ui::ListView& list;
};

// The chosen list of CONTRACT with these keys, in this order.
std::shared_ptr<ListForm> chosenList(std::initializer_list<const char16_t*> keys) {
  // The list is reached through its form, so the caller keeps the returned pointer for as long as
  // it uses the list.
  auto form = std::make_shared<ListForm>();
  form->list.setTag(u"CONTRACT");
  // The order of adding is the order of the columns. EXPECT_TRUE rather than ASSERT_TRUE, which
  // cannot be used in a function that returns a value.
  for (const char16_t* key : keys) EXPECT_TRUE(form->list.add(key, key).isOk());
  return form;
}

struct LikeRow {
  const char* name;
  const char16_t* word;
  std::int32_t kind;
  const char16_t* expected;
};

// The outer percent signs belong to the clause; only those from the word get a caret. In 50%'s the
// percent sign becomes ^% and brings the Escape part, while the apostrophe is merely doubled.
// Apostrophes alone bring no Escape part, and they are doubled under kind 2 as well, since a
// single one would end the literal.
TEST(BuildLikeClauseTest, PatternsByKind) {
  const LikeRow rows[] = {
      {"percent", u"50%", kKind1, u"Like '%50^%%' Escape '^'"},
      {"underscore and bracket", u"a_b[c", kKind1, u"Like '%a^_b^[c%' Escape '^'"},
      {"caret", u"x^y", kKind1, u"Like '%x^^y%' Escape '^'"},
      {"closing bracket alone", u"]", kKind1, u"Like '%]%'"},
      {"plain", u"plain", kKind1, u"Like '%plain%'"},
      {"percent only", u"%", kKind1, u"Like '%^%%' Escape '^'"},
      {"apostrophe", u"O'Neil", kKind1, u"Like '%O''Neil%'"},
      {"apostrophes only: not special", u"''", kKind1, u"Like '%''''%'"},
      {"apostrophe and percent", u"50%'s", kKind1, u"Like '%50^%''s%' Escape '^'"},
      {"percent, kind 2", u"50%", kKind2, u"Like '%50%%'"},
      {"underscore and bracket, kind 2", u"a_b[c", kKind2, u"Like '%a_b[c%'"},
      {"caret, kind 2", u"x^y", kKind2, u"Like '%x^y%'"},
      {"apostrophe, kind 2", u"O'Neil", kKind2, u"Like '%O''Neil%'"},
      {"chinese", u"合同", kKind1, u"Like '%合同%'"},
  };
  for (const LikeRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BuildLikeClause(row.word, row.kind), row.expected);
  }
}

// The phrase is a view so that a row can give its length: built from the pointer alone, it would
// stop at the first NUL and the cut in BuildSearchSql would go untested. The keys refer to an
// array that lives as long as the table, so a row must not be copied out to outlive it.
struct SqlRow {
  const char* name;
  std::u16string_view phrase;  // may hold a NUL
  std::initializer_list<const char16_t*> keys;
  std::int32_t kind;
  const char16_t* expected;
};

// The odd blanks follow from how the ends are trimmed. Each word's test ends in ") AND "; dropping
// 4 characters leaves ") ", and adding " OR " puts two blanks before OR. Dropping 3 at the end
// leaves two trailing blanks. The AND groups need no brackets of their own, as AND binds tighter
// than OR in SQL. In "ab  c" the double blank yields an empty piece, which is skipped.
TEST(BuildSearchSqlTest, Statements) {
  const SqlRow rows[] = {
      {"two words, three keys",
       u"ab  c",
       {u"TITLE", u"PARTY", u"CT00"},
       kKind1,
       u"Select TITLE, PARTY, CT00 From CONTRACT Where (TITLE Like '%ab%') AND "
       u"(TITLE Like '%c%')  OR (PARTY Like '%ab%') AND (PARTY Like '%c%')  "},
      {"escaped word",
       u"10%",
       {u"TITLE", u"CT00"},
       kKind1,
       u"Select TITLE, CT00 From CONTRACT Where (TITLE Like '%10^%%' Escape '^')  "},
      {"escaped word, kind 2",
       u"10%",
       {u"TITLE", u"CT00"},
       kKind2,
       u"Select TITLE, CT00 From CONTRACT Where (TITLE Like '%10%%')  "},
      {"leading, repeated and trailing blanks",
       u" a  b ",
       {u"TITLE"},
       kKind1,
       u"Select TITLE From CONTRACT Where (TITLE Like '%a%') AND (TITLE Like '%b%')  "},
      {"ideographic space inside a word",
       u"合同　条款",
       {u"TITLE"},
       kKind1,
       u"Select TITLE From CONTRACT Where (TITLE Like '%合同　条款%')  "},
      {"tab inside a word",
       u"a\tb",
       {u"TITLE"},
       kKind1,
       u"Select TITLE From CONTRACT Where (TITLE Like '%a\tb%')  "},
      {"three fields, two words: six tests",
       u"x y",
       {u"TITLE", u"PARTY", u"NOTE"},
       kKind1,
       u"Select TITLE, PARTY, NOTE From CONTRACT Where (TITLE Like '%x%') AND "
       u"(TITLE Like '%y%')  OR (PARTY Like '%x%') AND (PARTY Like '%y%')  OR "
       u"(NOTE Like '%x%') AND (NOTE Like '%y%')  "},
      {"one-char keys and keys ending in one 0 are searched",
       u"q",
       {u"A", u"0", u"X0", u"CT00"},
       kKind1,
       u"Select A, 0, X0, CT00 From CONTRACT Where (A Like '%q%')  OR (0 Like '%q%')  OR "
       u"(X0 Like '%q%')  "},
      {"unsearched key first",
       u"q",
       {u"ID00", u"TITLE"},
       kKind1,
       u"Select ID00, TITLE From CONTRACT Where (TITLE Like '%q%')  "},
      {"apostrophe",
       u"O'Neil",
       {u"TITLE"},
       kKind1,
       u"Select TITLE From CONTRACT Where (TITLE Like '%O''Neil%')  "},
      {"apostrophe, kind 2",
       u"O'Neil",
       {u"TITLE"},
       kKind2,
       u"Select TITLE From CONTRACT Where (TITLE Like '%O''Neil%')  "},
      // The statement reaches the library as NUL-terminated text: a NUL
      // inside it would end it in the middle of a literal.
      {"the phrase ends at a NUL",
       std::u16string_view(u"北\0京 x", 5),
       {u"TITLE"},
       kKind1,
       u"Select TITLE From CONTRACT Where (TITLE Like '%北%')  "},
      {"the phrase ends at a NUL, kind 2",
       std::u16string_view(u"a b\0'c", 6),
       {u"TITLE"},
       kKind2,
       u"Select TITLE From CONTRACT Where (TITLE Like '%a%') AND (TITLE Like '%b%')  "},
  };
  for (const SqlRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto form = chosenList(row.keys);
    std::u16string sql;
    // A failure ends the whole test here, since sql would hold no statement to compare.
    ASSERT_TRUE(BuildSearchSql(std::u16string(row.phrase), form->list, row.kind, &sql).isOk());
    EXPECT_EQ(sql, row.expected);
  }
}

// Both failures carry the same error code, so a row names a piece of the message to tell them
// apart.
struct FailureRow {
  const char* name;
  std::u16string_view phrase;
  std::initializer_list<const char16_t*> keys;
  const char* reason;
};

// Which failure comes first depends on the keys. An empty phrase fails inside the loop at the
// first searchable field, but with CT00 and ID00 alone the loop skips both keys and the lack of a
// searchable field is reported instead. A phrase that starts with a NUL is cut to nothing and
// counts as empty.
TEST(BuildSearchSqlTest, InvalidArguments) {
  const FailureRow rows[] = {
      {"empty phrase, at the first searchable field", u"", {u"CT00", u"TITLE"}, "no word"},
      {"blanks only, at the first searchable field", u"   ", {u"TITLE"}, "no word"},
      {"empty phrase, nothing searchable", u"", {u"CT00", u"ID00"}, "no chosen field"},
      {"nothing searchable", u"x", {u"CT00"}, "no chosen field"},
      {"no chosen field at all", u"x", {}, "no chosen field"},
      {"a NUL first: no word", std::u16string_view(u"\0x", 2), {u"TITLE"}, "no word"},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto form = chosenList(row.keys);
    // A preset text shows that a failing call leaves the output as it was; an empty string could
    // not tell that from one that was cleared.
    std::u16string sql = u"untouched";
    const Status s = BuildSearchSql(std::u16string(row.phrase), form->list, kKind1, &sql);
    EXPECT_EQ(s.code(), ErrorCode::kInvalidArgument);
    EXPECT_NE(s.message().find(row.reason), std::string::npos) << s.message();
    EXPECT_EQ(sql, u"untouched");
  }
}

}  // namespace
}  // namespace pavex::search
