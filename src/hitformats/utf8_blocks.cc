#include "hitformats/utf8_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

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

#define PAVEX_SHUFFLES __attribute__((target("ssse3")))

// The vectors a writer's blocks are classified with.
struct Classes {
  __m128i belowPlain, plainEnd, escaped1, escaped2;
};

// The classes of the eight units of V: 0xFFFF in each lane of ASCII that
// the writer leaves as it is (*ASCII) or of a character of three bytes
// (*THREE), else 0.
PAVEX_SHUFFLES inline void Classify(__m128i v, const Classes& classes, __m128i* ascii,
                                    __m128i* three) {
  // Units are signed here: those from U+8000 on are below U+0020.
  *ascii = _mm_andnot_si128(
      _mm_or_si128(_mm_cmpeq_epi16(v, classes.escaped1), _mm_cmpeq_epi16(v, classes.escaped2)),
      _mm_and_si128(_mm_cmpgt_epi16(v, classes.belowPlain), _mm_cmplt_epi16(v, classes.plainEnd)));
  const __m128i surrogate =
      _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))),
                      _mm_set1_epi16(static_cast<short>(0xD800)));
  const __m128i from800 =
      _mm_cmpgt_epi16(_mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000))),
                      _mm_set1_epi16(static_cast<short>(0x07FF ^ 0x8000)));
  *three = _mm_andnot_si128(surrogate, from800);
}

// Which of the eight lanes THREE marks.
PAVEX_SHUFFLES inline unsigned MaskOf(__m128i three) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(three, three))) & 0xFF;
}

// The UTF-8 of V's eight units placed as SHUFFLE says: bytes 0-15 in *LOW,
// 16-23 in *HIGH.
PAVEX_SHUFFLES inline void Encode(__m128i v, __m128i ascii, const BlockShuffles& shuffle,
                                  __m128i* low, __m128i* high) {
  const __m128i six = _mm_set1_epi16(0x3F), continuation = _mm_set1_epi16(0x80);
  const __m128i first = _mm_or_si128(
      _mm_and_si128(ascii, v),
      _mm_andnot_si128(ascii, _mm_or_si128(_mm_set1_epi16(0xE0), _mm_srli_epi16(v, 12))));
  const __m128i second = _mm_or_si128(continuation, _mm_and_si128(_mm_srli_epi16(v, 6), six));
  const __m128i third = _mm_or_si128(continuation, _mm_and_si128(v, six));
  const __m128i lead = _mm_packus_epi16(first, second);
  const __m128i last = _mm_packus_epi16(third, third);
  const auto row = [](const std::uint8_t* indexes) {
    return reinterpret_cast<const __m128i*>(indexes);
  };
  *low = _mm_or_si128(_mm_shuffle_epi8(lead, _mm_load_si128(row(shuffle.lowFromLead))),
                      _mm_shuffle_epi8(last, _mm_load_si128(row(shuffle.lowFromLast))));
  *high = _mm_or_si128(_mm_shuffle_epi8(lead, _mm_load_si128(row(shuffle.highFromLead))),
                       _mm_shuffle_epi8(last, _mm_load_si128(row(shuffle.highFromLast))));
}

PAVEX_SHUFFLES BlocksWritten WriteBlocksSsse3(const char16_t* s, size_t n, char* out,
                                              const PlainAscii& plain) {
  const Classes classes{_mm_set1_epi16(0x1F), _mm_set1_epi16(static_cast<short>(plain.end)),
                        _mm_set1_epi16(static_cast<short>(plain.escaped[0])),
                        _mm_set1_epi16(static_cast<short>(plain.escaped[1]))};
  char* at = out;
  size_t i = 0;
  __m128i ascii, three, low, high;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    Classify(v, classes, &ascii, &three);
    if (_mm_movemask_epi8(_mm_or_si128(ascii, three)) != 0xFFFF) break;
    const BlockShuffles& shuffle = kShuffles[MaskOf(three)];
    Encode(v, ascii, shuffle, &low, &high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), high);
    at += shuffle.length;
  }
  // Four units more at the end, read and written within their own room
  // (twelve bytes at most): the four lanes beyond them are empty, each
  // placed as one byte after them and not written.
  if (n - i >= 4 && n - i < 8) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
    Classify(v, classes, &ascii, &three);
    if ((_mm_movemask_epi8(_mm_or_si128(ascii, three)) & 0xFF) == 0xFF) {
      const BlockShuffles& shuffle = kShuffles[MaskOf(three) & 0xF];
      Encode(v, ascii, shuffle, &low, &high);
      const size_t length = shuffle.length - 4u;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at), low);
      if (length > 8) {
        const auto rest = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(low, 8)));
        std::memcpy(at + 8, &rest, length - 8);
      }
      at += length;
      i += 4;
    }
  }
  return {i, at};
}

using BlockWriter = BlocksWritten (*)(const char16_t*, size_t, char*, const PlainAscii&);

BlocksWritten WriteNoBlocks(const char16_t*, size_t, char* out, const PlainAscii&) {
  return {0, out};
}

BlockWriter BestBlockWriter() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") ? WriteBlocksSsse3 : WriteNoBlocks;
}

}  // namespace

BlocksWritten WriteBlocks(const char16_t* s, size_t n, char* out, const PlainAscii& plain) {
  static const BlockWriter best = BestBlockWriter();
  return best(s, n, out, plain);
}

#else

BlocksWritten WriteBlocks(const char16_t*, size_t, char* out, const PlainAscii&) {
  return {0, out};
}

#endif

}  // namespace pavex::hitformats::internal
