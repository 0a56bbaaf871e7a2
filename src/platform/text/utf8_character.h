// One UTF-8 character decoded as ICU reads it, for the decoders' slow road.
#pragma once

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace pavex::text::internal {

// Decodes the character at S[*I] (*I < LENGTH) into OUT and moves *I past
// it; returns the units written, 1 or 2. An ill-formed sequence becomes
// U+FFFD.
inline std::size_t decodeCharacter(const std::uint8_t* s, std::int32_t* i, std::int32_t length,
                                   char16_t* out) {
  UChar32 c;
  U8_NEXT(s, *i, length, c);
  if (c < 0) c = 0xFFFD;
  if (c <= 0xFFFF) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  out[0] = static_cast<char16_t>(U16_LEAD(c));
  out[1] = static_cast<char16_t>(U16_TRAIL(c));
  return 2;
}

}  // namespace pavex::text::internal
