#include "server_sql.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "identifier.h"

namespace zavazaz {
namespace {

enum class Kind {
  kWord,          // a keyword, a bare name or a number
  kLiteral,       // a plain '...' string literal
  kOtherLiteral,  // a prefixed or dollar-quoted string
  kQuotedName,
  kPunctuation,
};

struct Token {
  Kind kind;
  size_t offset;
  size_t length;
};

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isWordPart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || u >= 0x80;
}

// Splits a statement into tokens the way the server reads it, leaving out
// blanks and comments. Text that ends inside a literal, name or comment
// ends that token.
class Scanner {
 public:
  Scanner(std::string_view sql, SqlDialect dialect) : sql_(sql), dialect_(dialect) {}

  std::vector<Token> tokens() {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < sql_.size()) {
      const size_t start = i;
      if (const size_t end = commentEnd(i); end != i) {
        i = end;
        continue;
      }
      const char c = sql_[i];
      Kind kind = Kind::kPunctuation;
      if (isBlank(c)) {
        ++i;
        continue;
      } else if (c == '\'') {
        kind = Kind::kLiteral;
        i = quotedEnd(i, Escapes::kNone);
      } else if (c == '"' || (c == '`' && dialect_ == SqlDialect::kMariaDb)) {
        kind = Kind::kQuotedName;
        i = quotedEnd(i, Escapes::kNone);
      } else if (c == '$' && dialect_ == SqlDialect::kPostgreSql && dollarQuoteEnd(i) != i) {
        kind = Kind::kOtherLiteral;
        i = dollarQuoteEnd(i);
      } else if (isWordPart(c)) {
        while (i < sql_.size() && isWordPart(sql_[i])) ++i;
        kind = Kind::kWord;
        if (const size_t end = prefixedLiteralEnd(start, i); end != i) {
          kind = Kind::kOtherLiteral;
          i = end;
        }
      } else {
        ++i;
      }
      tokens.push_back(Token{kind, start, i - start});
    }
    return tokens;
  }

 private:
  enum class Escapes { kNone, kBackslash };

  bool at(size_t i, char c) const { return i < sql_.size() && sql_[i] == c; }

  // The end of the literal or quoted name that opens at I (past its closing
  // quote; a doubled quote stays inside).
  size_t quotedEnd(size_t i, Escapes escapes) const {
    const char quote = sql_[i];
    for (++i; i < sql_.size(); ++i) {
      if (escapes == Escapes::kBackslash && sql_[i] == '\\') {
        ++i;
      } else if (sql_[i] == quote) {
        if (!at(i + 1, quote)) return i + 1;
        ++i;
      }
    }
    return sql_.size();
  }

  // The end of a comment that starts at I, or I when none does.
  size_t commentEnd(size_t i) const {
    const bool maria = dialect_ == SqlDialect::kMariaDb;
    const bool dashes = at(i, '-') && at(i + 1, '-') &&
                        (!maria || i + 2 == sql_.size() || isBlank(sql_[i + 2]) ||
                         static_cast<unsigned char>(sql_[i + 2]) < 0x20);
    if (dashes || (maria && at(i, '#'))) {
      const size_t end = sql_.find('\n', i);
      return end == std::string_view::npos ? sql_.size() : end + 1;
    }
    if (!(at(i, '/') && at(i + 1, '*'))) return i;
    // PostgreSQL nests block comments; MariaDB does not.
    int depth = 0;
    while (i < sql_.size()) {
      if (at(i, '/') && at(i + 1, '*')) {
        depth = maria ? 1 : depth + 1;
        i += 2;
      } else if (at(i, '*') && at(i + 1, '/')) {
        i += 2;
        if (--depth == 0) return i;
      } else {
        ++i;
      }
    }
    return sql_.size();
  }

  // The end of the dollar-quoted string ($$...$$ or $TAG$...$TAG$) opening
  // at I, or I when the '$' opens none ($1 is a parameter).
  size_t dollarQuoteEnd(size_t i) const {
    size_t tagEnd = i + 1;
    while (tagEnd < sql_.size() && isWordPart(sql_[tagEnd]) && sql_[tagEnd] != '$') ++tagEnd;
    if (!at(tagEnd, '$')) return i;
    const std::string_view tag = sql_.substr(i, tagEnd + 1 - i);
    if (tag.size() > 2 && sql_[i + 1] >= '0' && sql_[i + 1] <= '9') return i;
    const size_t close = sql_.find(tag, tagEnd + 1);
    return close == std::string_view::npos ? sql_.size() : close + tag.size();
  }

  // When the word from START to END prefixes a literal right after it (E'..',
  // N'..', X'..', B'..', U&'..', _charset'..'): the literal's end; else END.
  size_t prefixedLiteralEnd(size_t start, size_t end) const {
    const std::string_view word = sql_.substr(start, end - start);
    if (dialect_ == SqlDialect::kPostgreSql) {
      if (sameName(word, "U") && at(end, '&') && at(end + 1, '\'')) {
        return quotedEnd(end + 1, Escapes::kNone);
      }
      if (!at(end, '\'')) return end;
      if (sameName(word, "E")) return quotedEnd(end, Escapes::kBackslash);
      if (sameName(word, "B") || sameName(word, "X") || sameName(word, "N")) {
        return quotedEnd(end, Escapes::kNone);
      }
      return end;
    }
    if (!at(end, '\'')) return end;
    if (sameName(word, "N") || sameName(word, "X") || sameName(word, "B") || word[0] == '_') {
      return quotedEnd(end, Escapes::kNone);
    }
    return end;
  }

  std::string_view sql_;
  SqlDialect dialect_;
};

}  // namespace

bool holdsOneStatement(std::string_view sql, SqlDialect dialect) {
  const std::vector<Token> tokens = Scanner(sql, dialect).tokens();
  auto isSemicolon = [&](const Token& token) {
    return token.kind == Kind::kPunctuation && sql[token.offset] == ';';
  };
  const auto end = std::find_if(tokens.begin(), tokens.end(), isSemicolon);
  return std::all_of(end, tokens.end(), isSemicolon);
}

std::string withPlainBackslashesInLike(std::string_view sql, SqlDialect dialect) {
  const std::vector<Token> tokens = Scanner(sql, dialect).tokens();
  auto isWord = [&](size_t i, std::string_view word) {
    return i < tokens.size() && tokens[i].kind == Kind::kWord &&
           sameName(sql.substr(tokens[i].offset, tokens[i].length), word);
  };
  std::string result;
  size_t copied = 0;
  bool changed = false;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const bool like =
        isWord(i, "LIKE") || (dialect == SqlDialect::kPostgreSql && isWord(i, "ILIKE"));
    const Token& pattern = tokens[i + 1];
    if (!like || pattern.kind != Kind::kLiteral || isWord(i + 2, "ESCAPE")) continue;
    const std::string_view literal = sql.substr(pattern.offset, pattern.length);
    if (literal.find('\\') == std::string_view::npos) continue;
    result.append(sql.substr(copied, pattern.offset - copied));
    for (const char c : literal) {
      if (c == '\\') result.push_back('\\');
      result.push_back(c);
    }
    copied = pattern.offset + pattern.length;
    changed = true;
  }
  if (!changed) return std::string(sql);
  result.append(sql.substr(copied));
  return result;
}

}  // namespace zavazaz
