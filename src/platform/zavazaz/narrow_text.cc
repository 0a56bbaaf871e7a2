#include "narrow_text.h"

#include <cwchar>

#include "pavex/text/text.h"

namespace zavazaz {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 character at the start of TEXT (not empty).
size_t utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    length = 2;
  }
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) return 1;
  }
  return length;
}

// The length of the character of the locale's codeset at the start of TEXT.
size_t localeCharacterLength(std::string_view text, std::mbstate_t* state) {
  const size_t length = std::mbrlen(text.data(), text.size(), state);
  if (length == 0) return 1;  // a NUL byte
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
  const bool utf8 = pavex::text::narrowIsUtf8();
  std::mbstate_t state{};
  size_t end = 0;
  while (end < text.size()) {
    const std::string_view rest = text.substr(end);
    const size_t length = utf8 ? utf8CharacterLength(rest) : localeCharacterLength(rest, &state);
    if (end + length > limit) break;
    end += length;
  }
  return end;
}

}  // namespace zavazaz
