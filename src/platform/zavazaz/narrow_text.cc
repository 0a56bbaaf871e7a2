/*
 * Converts between narrow text and UTF-8, and cuts narrow text to a byte limit. Where narrow text
 * is UTF-8, conversion is a plain copy; otherwise pavex converts, and cutting steps through the
 * text with mbrlen.
 */
#include "narrow_text.h"

#include <cwchar>

#include "pavex/text/text.h"

namespace zavazaz {
namespace {

// The length of the character of the locale's codeset at the start of TEXT.
size_t localeCharacterLength(std::string_view text, std::mbstate_t* state) {
  const size_t length = std::mbrlen(text.data(), text.size(), state);
  if (length == 0) return 1;  // a NUL byte
  // An invalid or cut-off character leaves the state unusable, so it is reset and one byte is
  // passed over.
  if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
    *state = std::mbstate_t{};
    return 1;
  }
  return length;
}

}  // namespace

std::string utf8FromNarrow(std::string_view narrow) {
  if (pavex::text::narrowIsUtf8()) return std::string(narrow);
  return pavex::text::toUtf8(pavex::text::fromNarrow(narrow));
}

std::string narrowFromUtf8(std::string_view utf8) {
  if (pavex::text::narrowIsUtf8()) return std::string(utf8);
  return pavex::text::toNarrow(pavex::text::fromUtf8(utf8));
}

size_t fittingLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  if (pavex::text::narrowIsUtf8()) return pavex::text::utf8FittingLength(text, limit);
  std::mbstate_t state{};
  size_t end = 0;
  while (end < text.size()) {
    const size_t length = localeCharacterLength(text.substr(end), &state);
    // For character lengths 1, 2, 2 and limit 4, end stops at 3.
    if (end + length > limit) break;
    end += length;
  }
  return end;
}

}  // namespace zavazaz
