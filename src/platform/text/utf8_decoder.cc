#include "utf8_decoder.h"

#include <cstdint>

#include "utf8_character.h"

namespace pavex::text::internal {

std::size_t decodeScalar(const char* text, std::size_t n, char16_t* out, AtNul atNul) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text);
  const auto length = static_cast<std::int32_t>(n);
  char16_t* d = out;
  std::int32_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {  // The common cases, kept out of the decoder.
      if (s[i] == 0 && atNul == AtNul::kStop) break;
      *d++ = static_cast<char16_t>(s[i++]);
      continue;
    }
    if ((s[i] & 0xF0) == 0xE0 && i + 2 < length && (s[i + 1] & 0xC0) == 0x80 &&
        (s[i + 2] & 0xC0) == 0x80) {
      // Three bytes: the Chinese text of the component's users. Overlong
      // forms and surrogates go to the decoder, which replaces them.
      const auto c = static_cast<char16_t>(((s[i] & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) |
                                           (s[i + 2] & 0x3F));
      if (c >= 0x800 && !U16_IS_SURROGATE(c)) {
        *d++ = c;
        i += 3;
        continue;
      }
    }
    d += decodeCharacter(s, &i, length, d);
  }
  return static_cast<std::size_t>(d - out);
}

Decoder bestDecoder() {
  static const Decoder best = vectorDecoder() != nullptr ? vectorDecoder() : decodeScalar;
  return best;
}

}  // namespace pavex::text::internal
