/*
 * Measures text in terminal columns, using ICU's character properties, and pads it by that measure
 * instead of by bytes.
 */
#include "host/tools/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace pavex::host {
namespace {

int CharacterWidth(UChar32 c) {
  if (c < 0) return 1;  // ill-formed, shown as one replacement character
  // Tested before the East Asian width, because some combining marks, such as U+3099, are also
  // classed as wide and would count 2.
  switch (u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
      return 0;
    default:
      break;
  }
  // Hangul jamo that join the syllable before them.
  if (c >= 0x1160 && c <= 0x11FF) return 0;
  switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
      return 2;
    default:
      return 1;
  }
}

}  // namespace

int DisplayWidth(std::string_view utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  int width = 0;
  for (int32_t i = 0; i < length;) {
    if (s[i] < 0x80) {  // ASCII, controls included, is one column wide
      ++width;
      ++i;
      continue;
    }
    UChar32 c;
    // Moves i past the character, or past the ill-formed bytes with c negative, so the loop has no
    // step of its own.
    U8_NEXT(s, i, length, c);
    width += CharacterWidth(c);
  }
  return width;
}

std::string Padded(std::string_view utf8, int width, Align align) {
  // "合同" has 6 bytes but takes 4 columns, so a width of 6 adds two blanks.
  const int missing = width - DisplayWidth(utf8);
  if (missing <= 0) return std::string(utf8);
  const std::string blanks(static_cast<size_t>(missing), ' ');
  return align == Align::kLeft ? std::string(utf8) + blanks : blanks + std::string(utf8);
}

}  // namespace pavex::host
