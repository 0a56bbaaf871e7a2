/*
 * Splits a statement into tokens once, in the constructor, and answers questions about its names
 * from them. Tokens are offsets into the caller's text, and callers refer to them by position:
 * bareNames and createdName give positions, name turns one into its unquoted spelling, and
 * qualified inserts a schema in front of the chosen ones. Blanks and comments yield no token, so
 * neighbouring positions are neighbours in the grammar. The token tests accept a position past the
 * end and answer false, which lets the code look ahead freely.
 */
#include "sql_text.h"

#include <algorithm>

#include "identifier.h"

namespace zavazaz {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool isNamePart(char c) { return isNameStart(c) || isDigit(c) || c == '$'; }

// The end of the blanks and comments that start at POS.
size_t skipBlanks(std::string_view sql, size_t pos) {
  while (pos < sql.size()) {
    if (isSpace(sql[pos])) {
      ++pos;
    } else if (sql.substr(pos, 2) == "--") {
      const size_t end = sql.find('\n', pos);
      pos = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.substr(pos, 2) == "/*") {
      const size_t end = sql.find("*/", pos + 2);
      pos = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  return pos;
}

// The end of the text quoted by CLOSE that opens at POS; a doubled CLOSE
// stands for itself unless the quote is '['.
size_t skipQuoted(std::string_view sql, size_t pos, char close) {
  size_t i = pos + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      // "a""b" is one name, while in [a]] the first ']' already closes.
      if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // Unclosed: the rest of the text belongs to the token.
  return sql.size();
}

size_t skipWhile(std::string_view sql, size_t pos, bool (*keep)(char)) {
  while (pos < sql.size() && keep(sql[pos])) ++pos;
  return pos;
}

}  // namespace

SqlText::SqlText(std::string_view sql) : sql_(sql) {
  size_t pos = skipBlanks(sql, 0);
  while (pos < sql.size()) {
    const char c = sql[pos];
    const char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
    Kind kind = Kind::kPunctuation;
    size_t end = pos + 1;
    if (c == '\'') {
      kind = Kind::kLiteral;
      end = skipQuoted(sql, pos, '\'');
    } else if ((c == 'x' || c == 'X') && next == '\'') {
      // Tested before the words, or the x of x'00' would become a name. The scan starts at the
      // quote, but the token includes the x.
      kind = Kind::kLiteral;
      end = skipQuoted(sql, pos + 1, '\'');
    } else if (c == '"' || c == '`') {
      kind = Kind::kQuotedName;
      end = skipQuoted(sql, pos, c);
    } else if (c == '[') {
      kind = Kind::kQuotedName;
      end = skipQuoted(sql, pos, ']');
    } else if (isDigit(c) || (c == '.' && isDigit(next))) {
      kind = Kind::kLiteral;
      // Letters and dots are taken too, so 1.5e3 and 0x1F are one literal and leave no stray name
      // behind.
      end = skipWhile(sql, pos + 1, [](char d) { return isNamePart(d) || d == '.'; });
    } else if (c == '?' || c == ':' || c == '@' || c == '$') {
      kind = Kind::kParameter;
      end = skipWhile(sql, pos + 1, isNamePart);
    } else if (isNameStart(c)) {
      kind = Kind::kWord;
      end = skipWhile(sql, pos + 1, isNamePart);
    }
    tokens_.push_back(Token{kind, pos, end - pos});
    pos = skipBlanks(sql, end);
  }
}

std::string_view SqlText::text(size_t token) const {
  return sql_.substr(tokens_[token].offset, tokens_[token].length);
}

bool SqlText::isWord(size_t token, std::string_view word) const {
  return token < tokens_.size() && tokens_[token].kind == Kind::kWord &&
         sameName(text(token), word);
}

bool SqlText::isPunctuation(size_t token, char c) const {
  return token < tokens_.size() && tokens_[token].kind == Kind::kPunctuation &&
         sql_[tokens_[token].offset] == c;
}

bool SqlText::isName(size_t token) const {
  return token < tokens_.size() &&
         (tokens_[token].kind == Kind::kWord || tokens_[token].kind == Kind::kQuotedName);
}

// "NAME AS [NOT] [MATERIALIZED] (" or "NAME (...) AS ... (": a common table
// expression or a window that the statement names itself.
bool SqlText::definesLocalName(size_t token) const {
  // Accepts "W As (" and "W(A, B) As Not Materialized (", but not "T As X", where no parenthesis
  // follows.
  size_t next = token + 1;
  if (isPunctuation(next, '(')) {
    // Finds the ')' that matches the first '('. If there is none, NEXT runs past the last token
    // and the test for AS fails.
    int depth = 0;
    for (; next < tokens_.size(); ++next) {
      if (isPunctuation(next, '(')) ++depth;
      if (isPunctuation(next, ')') && --depth == 0) break;
    }
    ++next;
  }
  if (!isWord(next, "AS")) return false;
  ++next;
  if (isWord(next, "NOT")) ++next;
  if (isWord(next, "MATERIALIZED")) ++next;
  return isPunctuation(next, '(');
}

std::vector<size_t> SqlText::bareNames() const {
  // Collected in a pass of its own, because a name can be used before its definition, as in "Over
  // W ... Window W As (...)".
  std::vector<std::string> local;
  for (size_t i = 0; i < tokens_.size(); ++i) {
    if (isName(i) && definesLocalName(i)) local.push_back(name(i));
  }
  const auto isLocal = [&](size_t token) {
    const std::string spelt = name(token);
    return std::any_of(local.begin(), local.end(),
                       [&](const std::string& defined) { return sameName(defined, spelt); });
  };
  std::vector<size_t> names;
  for (size_t i = 0; i < tokens_.size(); ++i) {
    // For "Select T.A From SYSONLY As T" this and the next test drop both T and the A, leaving
    // Select, From, SYSONLY and As.
    if (!isName(i) || isPunctuation(i + 1, '.')) continue;
    if (i > 0 && (isPunctuation(i - 1, '.') || isWord(i - 1, "AS"))) continue;
    if (isLocal(i)) continue;
    names.push_back(i);
  }
  return names;
}

// In "Create Unique Index If Not Exists I On T" the optional words are stepped over and the result
// is 6, the position of I.
std::optional<size_t> SqlText::createdName() const {
  if (!isWord(0, "CREATE")) return std::nullopt;
  size_t next = 1;
  if (isWord(next, "UNIQUE") || isWord(next, "VIRTUAL")) ++next;
  if (!isWord(next, "TABLE") && !isWord(next, "VIEW") && !isWord(next, "INDEX") &&
      !isWord(next, "TRIGGER")) {
    return std::nullopt;  // TEMP, TEMPORARY or not a creation at all
  }
  ++next;
  if (isWord(next, "IF") && isWord(next + 1, "NOT") && isWord(next + 2, "EXISTS")) next += 3;
  if (!isName(next) || isPunctuation(next + 1, '.')) return std::nullopt;
  return next;
}

std::string SqlText::name(size_t token) const {
  const std::string_view written = text(token);
  // A lone quote at the end of the text has no inside, and size() - 2 would wrap around.
  if (tokens_[token].kind != Kind::kQuotedName || written.size() < 2) {
    return std::string(written);
  }
  const char open = written.front();
  const std::string_view inner = written.substr(1, written.size() - 2);
  std::string unquoted;
  for (size_t i = 0; i < inner.size(); ++i) {
    unquoted.push_back(inner[i]);
    // Skips the second of a doubled quote: "a""b" gives a"b. Brackets have no doubling.
    if (open != '[' && inner[i] == open && i + 1 < inner.size() && inner[i + 1] == open) ++i;
  }
  return unquoted;
}

// With the position of T and the schema TESK_DATA, "Select A From T" becomes Select A From
// "TESK_DATA".T. SCHEMA is put between the quotes as it is, so it must hold no double quote, and a
// position given twice would be prefixed twice.
std::string SqlText::qualified(std::span<const size_t> tokens, std::string_view schema) const {
  std::vector<size_t> sorted(tokens.begin(), tokens.end());
  // The copying below only moves forward; an earlier offset after a later one would make offset -
  // copied wrap around.
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  // The 3 is for the two quotes and the dot.
  out.reserve(sql_.size() + sorted.size() * (schema.size() + 3));
  size_t copied = 0;
  for (const size_t token : sorted) {
    const size_t offset = tokens_[token].offset;
    out.append(sql_.substr(copied, offset - copied));
    out.append("\"").append(schema).append("\".");
    copied = offset;
  }
  out.append(sql_.substr(copied));
  return out;
}

bool isBlankSql(std::string_view sql) {
  // After each ';' the blanks and comments behind it are skipped as well, so "; -- x" is blank,
  // and so is an empty text.
  for (size_t pos = skipBlanks(sql, 0); pos < sql.size(); pos = skipBlanks(sql, pos + 1)) {
    if (sql[pos] != ';') return false;
  }
  return true;
}

}  // namespace zavazaz
