#include <cstdint>

#include "pavex/text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pavex::text {

std::size_t utf16SpanWithoutNulOrSurrogate(std::u16string_view utf16) {
  const char16_t* const s = utf16.data();
  const std::size_t n = utf16.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight units at a time: a unit is one to stop at when it is 0 or its top
  // five bits are those of a surrogate (0xD800..0xDFFF).
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i stop =
        _mm_or_si128(_mm_cmpeq_epi16(v, zero), _mm_cmpeq_epi16(_mm_and_si128(v, top), surrogate));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == 0 || (s[i] & 0xF800) == 0xD800) return i;
  }
  return n;
}

}  // namespace pavex::text
