/*
 * Switches a thread to a UTF-8 character locale for the length of a scope, and tells from the
 * environment or a locale's name which character locale and codeset are meant.
 */
#include "utf8_locale.h"

#include <cctype>
#include <cstdlib>

namespace zavazaz {
namespace {

// Made once and kept for the life of the process: every thread may use it.
locale_t utf8Locale() {
  // A failed creation is kept as well: the null result is not retried.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

bool Utf8ThreadLocale::available() { return utf8Locale() != static_cast<locale_t>(0); }

Utf8ThreadLocale::Utf8ThreadLocale() {
  // A previous_ left at zero tells the destructor that nothing was switched.
  if (available()) previous_ = uselocale(utf8Locale());
}

Utf8ThreadLocale::~Utf8ThreadLocale() {
  if (previous_ != static_cast<locale_t>(0)) (void)uselocale(previous_);
}

std::string environmentCharacterLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

bool namesUtf8Codeset(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  // "de_DE.UTF-8@euro" is cut to "UTF-8" and folded to "utf8"; without an '@' the whole rest
  // stays.
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (const char c : codeset) {
    if (c != '-' && c != '_')
      folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return folded == "utf8";
}

}  // namespace zavazaz
