// The vector decoder, with AVX2's compares and byte shuffles.
//
// The text is read in chunks of 64 bytes. Each is classified at once with
// byte compares (ASCII, continuation, lead of two or three bytes, the rest)
// into masks of one bit per byte, and checked as a whole up to its first
// ill-formed byte: every continuation byte where a lead asks for one and
// nowhere else, no overlong form, no surrogate. A chunk of ASCII widens at
// once. Any other is decoded in steps of twelve bytes: the characters that
// end within them (at most eight, of one to three bytes each) are placed by
// two shuffles from a table keyed by where they end, and combined into
// their code units. A character that is none of those (four bytes,
// ill-formed, cut off at the end of the text) takes the scalar road, one
// character at a time, and the next chunk starts after it.
#include "utf8_decoder.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "utf8_character.h"

#define PAVEX_VECTOR __attribute__((target("avx2,bmi")))

namespace pavex::text::internal {
namespace {

// A step decodes the characters that end within kWindow bytes: eight units
// of output hold those of twelve bytes unless all are ASCII.
constexpr int kWindow = 12;
constexpr int kKeys = 1 << kWindow;

// For each set of character ends within the window (bit i: a character
// ends at byte i), what one step does: the bytes it consumes, the units it
// writes, and the two shuffles that bring each character's bytes into its
// unit. Shuffle 0 puts a character's last byte in its unit's low byte and
// the byte before (of a character of two or three bytes) in the high byte;
// shuffle 1 puts the lead of a three-byte character in the low byte.
struct StepTable {
  alignas(16) std::uint8_t shuffle[kKeys][2][16];
  std::uint8_t consumed[kKeys];
  std::uint8_t units[kKeys];
};

StepTable gSteps;

void buildSteps(StepTable* table) {
  constexpr std::uint8_t kZero = 0x80;  // a shuffle index that writes 0
  for (int key = 0; key < kKeys; ++key) {
    auto& shuffle = table->shuffle[key];
    std::memset(shuffle, kZero, sizeof shuffle);
    int start = 0, units = 0;
    for (int end = 0; end < kWindow && units < 8; ++end) {
      if ((key >> end & 1) == 0) continue;
      const int length = end - start + 1;
      if (length > 3) break;
      shuffle[0][2 * units] = static_cast<std::uint8_t>(end);
      if (length >= 2) shuffle[0][2 * units + 1] = static_cast<std::uint8_t>(end - 1);
      if (length == 3) shuffle[1][2 * units] = static_cast<std::uint8_t>(end - 2);
      ++units;
      start = end + 1;
    }
    table->consumed[key] = static_cast<std::uint8_t>(start);
    table->units[key] = static_cast<std::uint8_t>(units);
  }
}

__m256i PAVEX_VECTOR bytes(std::uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }

// One bit per byte of 64 bytes held in two vectors: bit i for byte i.
std::uint64_t PAVEX_VECTOR bits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// The bytes from 0x80 up to B, B > 0x80, excluded (a signed compare: 0x80..0xFF
// are the negative bytes, in order, below every ASCII byte).
std::uint64_t PAVEX_VECTOR below(__m256i low, __m256i high, std::uint8_t b) {
  return bits(_mm256_cmpgt_epi8(bytes(b), low), _mm256_cmpgt_epi8(bytes(b), high));
}

std::uint64_t PAVEX_VECTOR equal(__m256i low, __m256i high, std::uint8_t b) {
  return bits(_mm256_cmpeq_epi8(low, bytes(b)), _mm256_cmpeq_epi8(high, bytes(b)));
}

// What a chunk of up to 64 bytes holds: where its characters end, up to the
// first byte at which it stops being well-formed.
struct Chunk {
  std::uint64_t ends;  // bit i: a well-formed character ends at byte i
  unsigned limit;      // the bytes before the first ill-formed one
  bool ascii;          // all of those bytes are ASCII
};

// Classifies the 64 bytes at BLOCK, of which the first AVAIL are the text's.
Chunk PAVEX_VECTOR classify(const std::uint8_t* block, unsigned avail, AtNul atNul) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const std::uint64_t nonAscii = bits(low, high);
  const std::uint64_t nul = atNul == AtNul::kStop ? equal(low, high, 0) : 0;
  const std::uint64_t continuation = below(low, high, 0xC0);  // 0x80..0xBF
  const std::uint64_t belowC2 = below(low, high, 0xC2), belowE0 = below(low, high, 0xE0),
                      belowF0 = below(low, high, 0xF0);
  const std::uint64_t lead2 = belowE0 & ~belowC2;
  const std::uint64_t lead3 = belowF0 & ~belowE0;
  const std::uint64_t expected = (lead2 | lead3) << 1 | lead3 << 2;
  // A byte at which the text stops being well-formed: a continuation byte
  // where none belongs or none where one does, C0/C1 (overlong leads), a
  // lead of four bytes or a byte that is none, E0 with a second byte that
  // makes it overlong, ED with one that makes a surrogate; and a NUL that
  // ends the text.
  std::uint64_t bad =
      (continuation ^ expected) | (belowC2 & ~continuation) | (nonAscii & ~belowF0) | nul;
  const std::uint64_t e0 = equal(low, high, 0xE0), ed = equal(low, high, 0xED);
  if ((e0 | ed) != 0) {
    const std::uint64_t lowContinuation = below(low, high, 0xA0);  // 0x80..0x9F
    bad |= (e0 & lowContinuation >> 1) | (ed & (continuation & ~lowContinuation) >> 1);
  }
  const unsigned limit = static_cast<unsigned>(_tzcnt_u64(bad | (avail < 64 ? 1ull << avail : 0)));
  const std::uint64_t before = limit < 64 ? (1ull << limit) - 1 : ~0ull;
  return {(~nonAscii | lead2 << 1 | lead3 << 2) & before, limit, (nonAscii & before) == 0};
}

// Decodes the text of CHUNK, read at BLOCK, into *D: all of its bytes up to
// its limit but the last character if that is cut off there. Returns the
// bytes decoded. BLOCK has 16 readable bytes past the chunk's 64.
std::size_t PAVEX_VECTOR decodeChunk(const std::uint8_t* block, const Chunk& chunk, char16_t** d) {
  char16_t* out = *d;
  std::size_t at = 0;
  if (chunk.ascii) {
    for (; at < chunk.limit; at += 16, out += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_cvtepu8_epi16(v));
    }
    *d += chunk.limit;
    return chunk.limit;
  }
  const __m128i mask7 = _mm_set1_epi16(0x007F), mask6 = _mm_set1_epi16(0x3F00);
  while (at < chunk.limit) {
    const auto key = static_cast<unsigned>(chunk.ends >> at) & (kKeys - 1);
    const unsigned consumed = gSteps.consumed[key];
    if (consumed == 0) break;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    const auto* shuffle = reinterpret_cast<const __m128i*>(gSteps.shuffle[key]);
    const __m128i last = _mm_shuffle_epi8(v, _mm_load_si128(shuffle));
    const __m128i lead = _mm_shuffle_epi8(v, _mm_load_si128(shuffle + 1));
    // ASCII keeps its 7 bits, a continuation byte gives 6 (its bit 6 is 0),
    // the byte before the last (a continuation or a lead of two bytes, whose
    // bit 5 is 0) the next 6, a lead of three bytes the top 4.
    const __m128i units = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(last, mask7), _mm_srli_epi16(_mm_and_si128(last, mask6), 2)),
        _mm_slli_epi16(lead, 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
    out += gSteps.units[key];
    at += consumed;
  }
  *d = out;
  return at;
}

// Copies the last bytes of a text, [p, end) with fewer than 80 of them, to
// *copy (zeros after them), each with 80 readable bytes from it on. The
// copy is made of whole-vector moves where the text has the bytes for them
// (some of them overlapping, and some writing bytes of the text before p in
// front of copy->at, which are never read): no byte past END is read.
struct TailCopy {
  alignas(32) std::uint8_t bytes[32 + 96];
  std::uint8_t* at = bytes + 32;
};

void PAVEX_VECTOR move32(std::uint8_t* to, const std::uint8_t* from) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
}

void PAVEX_VECTOR copyTail(const std::uint8_t* text, const std::uint8_t* p, const std::uint8_t* end,
                           TailCopy* copy) {
  const auto zero = _mm256_setzero_si256();
  for (int i = 0; i < 3; ++i) _mm256_store_si256(reinterpret_cast<__m256i*>(copy->at) + i, zero);
  const auto rest = static_cast<std::size_t>(end - p);
  if (end - text >= 32) {
    if (rest >= 32) move32(copy->at, p);
    if (rest >= 64) move32(copy->at + 32, p + 32);
    move32(copy->at + rest - 32, end - 32);
  } else if (rest >= 16) {
    std::memcpy(copy->at, p, 16);
    std::memcpy(copy->at + rest - 16, end - 16, 16);
  } else if (rest >= 8) {
    std::memcpy(copy->at, p, 8);
    std::memcpy(copy->at + rest - 8, end - 8, 8);
  } else if (rest >= 4) {
    std::memcpy(copy->at, p, 4);
    std::memcpy(copy->at + rest - 4, end - 4, 4);
  } else {
    for (std::size_t i = 0; i < rest; ++i) copy->at[i] = p[i];
  }
}

std::size_t PAVEX_VECTOR decodeVector(const char* text, std::size_t n, char16_t* out, AtNul atNul) {
  const auto* const start = reinterpret_cast<const std::uint8_t*>(text);
  const std::uint8_t* const end = start + n;
  const std::uint8_t* p = start;
  char16_t* d = out;
  // The last bytes, fewer than a chunk and the 16 a step reads past it,
  // come from a copy: the text's own bytes may end at a page's end.
  TailCopy copy;
  while (p < end) {
    const auto rest = static_cast<std::size_t>(end - p);
    const std::uint8_t* block = p;
    if (rest < 80) {
      copyTail(start, p, end, &copy);
      block = copy.at;
    }
    const unsigned avail = rest < 64 ? static_cast<unsigned>(rest) : 64;
    const Chunk chunk = classify(block, avail, atNul);
    const std::size_t decoded = decodeChunk(block, chunk, &d);
    p += decoded;
    if (p == end || (chunk.limit == 64 && decoded > 0)) continue;
    // The character at p is not one for a step: ill-formed, of four bytes,
    // cut off at the text's end, or a NUL that ends it.
    if (*p == 0 && atNul == AtNul::kStop) break;
    std::int32_t i = 0;
    d += decodeCharacter(p, &i, static_cast<std::int32_t>(end - p), d);
    p += i;
  }
  return static_cast<std::size_t>(d - out);
}

}  // namespace

Decoder vectorDecoder() {
  static const Decoder decoder = []() -> Decoder {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi")) return nullptr;
    buildSteps(&gSteps);
    return decodeVector;
  }();
  return decoder;
}

}  // namespace pavex::text::internal

#else

namespace pavex::text::internal {

Decoder vectorDecoder() { return nullptr; }

}  // namespace pavex::text::internal

#endif
