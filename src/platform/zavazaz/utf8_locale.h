// The character locale of driver calls that give narrow text.
//
// psqlODBC's Unicode driver hands a value bound as narrow text over as the
// server sent it (UTF-8) when the locale that the process's environment
// names has the codeset UTF-8 (it reads the environment as it connects);
// otherwise it converts each value through the C library to the codeset of
// the calling thread's locale. A fetch made with the thread in a UTF-8
// locale therefore gives UTF-8 either way; the environment only decides
// which way costs less.
#pragma once

#include <locale.h>

#include <string>
#include <string_view>

namespace zavazaz {

// Puts the calling thread in a UTF-8 character locale while the object
// lives (the rest of its locale, and every other thread's, stay as they
// are), and back in the locale it had when the object goes.
class Utf8ThreadLocale {
 public:
  // Whether the C library has a UTF-8 locale to switch to; where it has
  // none, the object changes nothing.
  static bool available();

  Utf8ThreadLocale();
  ~Utf8ThreadLocale();
  Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
  Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

// The character locale that the process's environment selects, as
// setlocale(LC_CTYPE, "") reads it: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty, else "C".
std::string environmentCharacterLocale();

// Whether the locale NAME ("zh_CN.UTF-8", "C.utf8", "de_DE.UTF-8@euro")
// names the codeset UTF-8, spelt in any case, with or without the hyphen.
bool namesUtf8Codeset(std::string_view name);

}  // namespace zavazaz
