#include "hitformats/utf8_writer.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PAVEX_UTF8_BLOCKS 1
#endif

namespace pavex::hitformats::internal {

#if PAVEX_UTF8_BLOCKS
namespace {

// Eight units of a block become their UTF-8 by two byte shuffles of two
// registers: `lead` holds each unit's first byte (units 0-7) and its second
// (8-15), `last` each unit's third. A unit of three bytes (bit k of the
// block's mask) takes its three, any other its first alone. The shuffles of
// each mask place the bytes 0-15 of the block's UTF-8 (`low`) and 16-23
// (`high`); an index with its high bit set places nothing.
struct BlockShuffles {
  alignas(16) std::uint8_t lowFromLead[16], lowFromLast[16];
  alignas(16) std::uint8_t highFromLead[16], highFromLast[16];
  std::uint8_t length;
};

constexpr std::array<BlockShuffles, 256> MakeShuffles() {
  std::array<BlockShuffles, 256> all{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    BlockShuffles& s = all[mask];
    for (int i = 0; i < 16; ++i) {
      s.lowFromLead[i] = s.lowFromLast[i] = s.highFromLead[i] = s.highFromLast[i] = 0x80;
    }
    unsigned at = 0;
    const auto place = [&](bool fromLead, std::uint8_t index) {
      std::uint8_t* row = at < 16 ? (fromLead ? s.lowFromLead : s.lowFromLast)
                                  : (fromLead ? s.highFromLead : s.highFromLast);
      row[at % 16] = index;
      ++at;
    };
    for (std::uint8_t unit = 0; unit < 8; ++unit) {
      place(true, unit);
      if (mask & (1u << unit)) {
        place(true, static_cast<std::uint8_t>(8 + unit));
        place(false, unit);
      }
    }
    s.length = static_cast<std::uint8_t>(at);
  }
  return all;
}

constexpr std::array<BlockShuffles, 256> kShuffles = MakeShuffles();

__attribute__((target("ssse3"))) size_t WriteBlocksSsse3(const char16_t* s, size_t n, char** out,
                                                         PlainAscii plain) {
  const __m128i belowPlain = _mm_set1_epi16(0x1F);
  const __m128i plainEnd = _mm_set1_epi16(static_cast<short>(plain.end));
  const __m128i escaped1 = _mm_set1_epi16(static_cast<short>(plain.escaped[0]));
  const __m128i escaped2 = _mm_set1_epi16(static_cast<short>(plain.escaped[1]));
  const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i below800 = _mm_set1_epi16(static_cast<short>(0x07FF ^ 0x8000));
  const __m128i surrogateBits = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i six = _mm_set1_epi16(0x3F);
  const __m128i continuation = _mm_set1_epi16(0x80);
  const __m128i threeLead = _mm_set1_epi16(0xE0);
  char* at = *out;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Units are signed here: those from U+8000 on are below U+0020.
    const __m128i ascii = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpeq_epi16(v, escaped1), _mm_cmpeq_epi16(v, escaped2)),
        _mm_and_si128(_mm_cmpgt_epi16(v, belowPlain), _mm_cmplt_epi16(v, plainEnd)));
    const __m128i three =
        _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(v, surrogateBits), surrogate),
                         _mm_cmpgt_epi16(_mm_xor_si128(v, sign), below800));
    if (_mm_movemask_epi8(_mm_or_si128(ascii, three)) != 0xFFFF) break;
    const __m128i first =
        _mm_or_si128(_mm_and_si128(ascii, v),
                     _mm_andnot_si128(ascii, _mm_or_si128(threeLead, _mm_srli_epi16(v, 12))));
    const __m128i second = _mm_or_si128(continuation, _mm_and_si128(_mm_srli_epi16(v, 6), six));
    const __m128i third = _mm_or_si128(continuation, _mm_and_si128(v, six));
    const __m128i lead = _mm_packus_epi16(first, second);
    const __m128i last = _mm_packus_epi16(third, third);
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(three, three))) & 0xFF;
    const BlockShuffles& shuffle = kShuffles[mask];
    const __m128i low = _mm_or_si128(
        _mm_shuffle_epi8(lead,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle.lowFromLead))),
        _mm_shuffle_epi8(last,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle.lowFromLast))));
    const __m128i high = _mm_or_si128(
        _mm_shuffle_epi8(lead,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle.highFromLead))),
        _mm_shuffle_epi8(last,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle.highFromLast))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), high);
    at += shuffle.length;
  }
  *out = at;
  return i;
}

using BlockWriter = size_t (*)(const char16_t*, size_t, char**, PlainAscii);

size_t WriteNoBlocks(const char16_t*, size_t, char**, PlainAscii) { return 0; }

BlockWriter BestBlockWriter() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") ? WriteBlocksSsse3 : WriteNoBlocks;
}

}  // namespace

size_t WriteBlocks(const char16_t* s, size_t n, char** out, PlainAscii plain) {
  static const BlockWriter best = BestBlockWriter();
  return best(s, n, out, plain);
}

#else

size_t WriteBlocks(const char16_t*, size_t, char**, PlainAscii) { return 0; }

#endif

}  // namespace pavex::hitformats::internal
