/*
 * Prepares outside text for SQL: values have their apostrophes doubled, while names are only
 * checked, code point by code point.
 */
#include "dbaccess/sql_text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace pavex::dbaccess {

std::u16string doubleApostrophes(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  for (char16_t c : text) {
    out.push_back(c);
    // For example, a'b becomes a''b.
    if (c == u'\'') out.push_back(u'\'');
  }
  return out;
}

std::u16string quoted(std::u16string_view text) {
  return u"'" + doubleApostrophes(text) + u"'";
}

bool isPlainIdentifier(std::u16string_view name) {
  if (name.empty()) return false;
  const char16_t* s = name.data();
  const int32_t length = static_cast<int32_t>(name.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // Moves i past one or two units, so a surrogate pair is tested as one character; a lone
    // surrogate is neither letter nor digit and is refused.
    U16_NEXT(s, i, length, c);
    if (c == '_' || c == '$' || c == '#') continue;
    if (c < 0x80) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) continue;
      return false;
    }
    if (!u_isalpha(c) && !u_isdigit(c)) return false;
  }
  return true;
}

}  // namespace pavex::dbaccess
