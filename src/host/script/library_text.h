// Text between the script (UTF-8) and the database-access library (its
// narrow text: UTF-8, or the locale's codeset).
#pragma once

#include <string>
#include <string_view>

#include "pavex/text/text.h"

namespace pavex::host {

inline std::string ToLibraryText(std::string_view utf8) {
  return text::narrowIsUtf8() ? std::string(utf8) : text::toNarrow(text::fromUtf8(utf8));
}

inline std::string FromLibraryText(std::string_view narrow) {
  return text::narrowIsUtf8() ? std::string(narrow) : text::toUtf8(text::fromNarrow(narrow));
}

}  // namespace pavex::host
