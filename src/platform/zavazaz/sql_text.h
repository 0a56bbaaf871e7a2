// The names in the text of one SQL statement, as SQLite tokenizes it, so that
// a name can be qualified with the database it is meant to resolve in.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zavazaz {

class SqlText {
 public:
  // SQL must outlive this object.
  explicit SqlText(std::string_view sql);

  // The names that SQLite resolves through the order of the databases: each
  // word or quoted name that no '.' joins to a neighbour, is not an alias
  // (after AS), and is not spelt like a name the statement defines for
  // itself (a common table or window, "NAME [(...)] AS ("). Given as token
  // positions, in text order. Keywords and column names are among them; the
  // caller picks the names it knows.
  std::vector<size_t> bareNames() const;

  // The position of the name that a CREATE statement gives its new table,
  // view, index or trigger, when it is bare and the object is not TEMP.
  std::optional<size_t> createdName() const;

  // Whether the statement's first word is WORD (in any case).
  bool beginsWith(std::string_view word) const { return isWord(0, word); }

  // The name at token position TOKEN, unquoted.
  std::string name(size_t token) const;

  // The text with each name at TOKENS prefixed by "SCHEMA".
  std::string qualified(std::span<const size_t> tokens, std::string_view schema) const;

 private:
  enum class Kind { kWord, kQuotedName, kLiteral, kParameter, kPunctuation };
  struct Token {
    Kind kind;
    size_t offset;
    size_t length;
  };

  std::string_view text(size_t token) const;
  bool isWord(size_t token, std::string_view word) const;
  bool isPunctuation(size_t token, char c) const;
  bool isName(size_t token) const;
  bool definesLocalName(size_t token) const;

  std::string_view sql_;
  std::vector<Token> tokens_;
};

// True when SQL holds nothing but blanks, comments and semicolons.
bool isBlankSql(std::string_view sql);

}  // namespace zavazaz
