#include "search/query_builder.h"

#include <string>
#include <vector>

#include "dbaccess/names.h"

namespace pavex::search {
namespace {

// The characters that a pattern escapes under every kind but 2.
bool isPatternSpecial(char16_t c) { return c == u'[' || c == u'_' || c == u'^' || c == u'%'; }

// `text` less its last `count` characters; fails with `why` when it is
// shorter, as taking a negative number of characters from its left does.
Status dropLast(std::u16string* text, std::size_t count, const char* why) {
  if (text->size() < count) {
    return Status::error(ErrorCode::kInvalidArgument,
                         std::string("invalid procedure call or argument: ") + why);
  }
  text->resize(text->size() - count);
  return Status::ok();
}

}  // namespace

bool isSearchableKey(std::u16string_view key) {
  return key.size() < 2 || key.substr(key.size() - 2) != u"00";
}

std::u16string BuildLikeClause(std::u16string_view word, std::int32_t dbsKind) {
  const bool escapePatterns = dbsKind != dbaccess::kDbsKindWithoutSelection;
  std::u16string escaped;
  escaped.reserve(word.size() + 4);
  bool escapedAny = false;
  for (char16_t c : word) {
    if (c == u'\'') {
      escaped += u"''";
      continue;
    }
    if (escapePatterns && isPatternSpecial(c)) {
      escaped.push_back(u'^');
      escapedAny = true;
    }
    escaped.push_back(c);
  }
  std::u16string clause = u"Like '%" + escaped + u"%'";
  if (escapedAny) clause += u" Escape '^'";
  return clause;
}

Status BuildSearchSql(const std::u16string& phrase, const ui::ListView& chosenList,
                      std::int32_t dbsKind, std::u16string* sql) {
  // The statement goes to the library as NUL-terminated text, so the phrase
  // ends at its first NUL, whatever the backend: nothing after it could
  // reach the database, and a NUL inside a literal would cut the statement.
  const std::u16string_view text = std::u16string_view(phrase).substr(0, phrase.find(u'\0'));
  std::vector<std::u16string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t blank = text.find(u' ', start);
    const std::size_t end = blank == std::u16string_view::npos ? text.size() : blank;
    words.push_back(text.substr(start, end - start));
    if (blank == std::u16string_view::npos) break;
    start = blank + 1;
  }
  // Each word's pattern is the same for every field.
  std::vector<std::u16string> likes;
  for (std::u16string_view word : words) {
    if (!word.empty()) likes.push_back(BuildLikeClause(word, dbsKind));
  }

  std::u16string columns = u"Select ";
  std::u16string conditions;
  const int count = chosenList.count();
  for (int i = 1; i <= count; ++i) {
    const std::u16string& key = chosenList.item(i)->key();
    columns += key;
    columns += u", ";
    if (!isSearchableKey(key)) continue;
    std::u16string field;
    for (const std::u16string& like : likes) {
      field += u"(" + key + u" " + like + u") AND ";
    }
    if (Status s = dropLast(&field, 4, "the phrase has no word to search for"); !s.isOk()) {
      return s;
    }
    conditions += field;
    conditions += u" OR ";
  }
  columns.resize(columns.size() - 2);  // "Select " is longer
  if (Status s = dropLast(&conditions, 3, "no chosen field is searchable"); !s.isOk()) {
    return s;
  }
  *sql = columns + u" From " + chosenList.tag() + u" Where " + conditions;
  return Status::ok();
}

}  // namespace pavex::search
