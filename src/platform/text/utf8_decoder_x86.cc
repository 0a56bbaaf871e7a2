// The vector decoder, with AVX2's compares and byte shuffles.
//
// A text of up to 64 bytes is decoded at once in registers (the short road
// below). A longer one is read in chunks of 64 bytes. Each is classified at once with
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

#define PAVEX_VECTOR __attribute__((target("avx2,bmi,bmi2,popcnt")))
// The short road's steps are inlined into it, where its blocks stay in
// registers.
#define PAVEX_VECTOR_STEP __attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline))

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

// A text of no more than two blocks of 32 bytes, nearly every value a
// search reads, takes a road of its own with far less fixed work than a
// chunk: its bytes are read in bounds into zero-padded blocks held in
// registers and checked there, each byte against the one before it (one
// table of flags for each half of the byte before and one for the high
// half of the byte itself) and against the byte two before (which asks for
// a second continuation byte). Every byte then gets the unit of the
// character that would end there, and the units of the bytes where
// characters do end are packed together, eight bytes at a time, by a
// shuffle from a table keyed by those ends. Any text that is not all
// well-formed characters of one to three bytes (or that a NUL ends) goes
// the chunks' way instead, from its start.
constexpr std::size_t kShortText = 64;

// For each set of ends among eight 16-bit lanes (bit i: lane i), the
// shuffle that brings those lanes, in order, to the front.
struct PackTable {
  alignas(16) std::uint8_t shuffle[256][16];
};

constexpr PackTable buildPacks() {
  PackTable table{};
  for (int key = 0; key < 256; ++key) {
    int to = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((key >> lane & 1) == 0) continue;
      table.shuffle[key][to++] = static_cast<std::uint8_t>(2 * lane);
      table.shuffle[key][to++] = static_cast<std::uint8_t>(2 * lane + 1);
    }
    for (; to < 16; ++to) table.shuffle[key][to] = 0x80;
  }
  return table;
}

constexpr PackTable kPacks = buildPacks();

// What may be wrong with a pair of bytes, one flag each. A flag stands in
// all three tables (the high and the low half of the first byte, the high
// half of the second) exactly for the pairs it names, so that the three
// looked up and combined leave a flag set only where it holds. A byte of F0
// and up (a lead of four bytes, or none) has them all in the first table:
// the short road leaves it to the chunks whatever follows it.
enum PairFlag : std::uint8_t {
  kLeadThenNoContinuation = 1 << 0,  // a lead, then ASCII or a lead
  kAsciiThenContinuation = 1 << 1,   // ASCII, then a continuation byte
  kOverlongThree = 1 << 2,           // E0, then 80..9F
  kSurrogate = 1 << 3,               // ED, then A0..BF
  kOverlongTwo = 1 << 4,             // C0 or C1, then a continuation byte
  kTwoContinuations = 1 << 7,        // a continuation byte, then another
};
constexpr std::uint8_t kAnyHalf =
    kLeadThenNoContinuation | kAsciiThenContinuation | kTwoContinuations;

// Each table twice, once for each half of a block (a shuffle looks up
// within its 16 bytes).
#define PAVEX_TWICE(...) __VA_ARGS__, __VA_ARGS__
alignas(32) constexpr std::uint8_t kFirstHigh[32] = {
    PAVEX_TWICE(kAsciiThenContinuation, kAsciiThenContinuation, kAsciiThenContinuation,
                kAsciiThenContinuation, kAsciiThenContinuation, kAsciiThenContinuation,
                kAsciiThenContinuation, kAsciiThenContinuation, kTwoContinuations,
                kTwoContinuations, kTwoContinuations, kTwoContinuations,
                kLeadThenNoContinuation | kOverlongTwo, kLeadThenNoContinuation,
                kLeadThenNoContinuation | kOverlongThree | kSurrogate, 0xFF)};
alignas(32) constexpr std::uint8_t kFirstLow[32] = {
    PAVEX_TWICE(kAnyHalf | kOverlongThree | kOverlongTwo, kAnyHalf | kOverlongTwo, kAnyHalf,
                kAnyHalf, kAnyHalf, kAnyHalf, kAnyHalf, kAnyHalf, kAnyHalf, kAnyHalf, kAnyHalf,
                kAnyHalf, kAnyHalf, kAnyHalf | kSurrogate, kAnyHalf, kAnyHalf)};
constexpr std::uint8_t kSecondLow = kAsciiThenContinuation | kOverlongTwo | kTwoContinuations;
alignas(32) constexpr std::uint8_t kSecondHigh[32] = {
    PAVEX_TWICE(kLeadThenNoContinuation, kLeadThenNoContinuation, kLeadThenNoContinuation,
                kLeadThenNoContinuation, kLeadThenNoContinuation, kLeadThenNoContinuation,
                kLeadThenNoContinuation, kLeadThenNoContinuation, kSecondLow | kOverlongThree,
                kSecondLow | kOverlongThree, kSecondLow | kSurrogate, kSecondLow | kSurrogate,
                kLeadThenNoContinuation, kLeadThenNoContinuation, kLeadThenNoContinuation,
                kLeadThenNoContinuation)};
#undef PAVEX_TWICE

// The shuffles that move a vector's bytes by up to 16 places, zeros coming
// in: loaded at kShift + 16 - K, up by K (down for a negative K).
alignas(16) constexpr std::uint8_t kShift[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// V's bytes moved up by BY places, -16 <= BY < 16.
inline __m128i PAVEX_VECTOR_STEP shifted(__m128i v, int by) {
  return _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShift + 16 - by)));
}

template <typename T>
T loadAt(const std::uint8_t* s) {
  T value;
  std::memcpy(&value, s, sizeof value);
  return value;
}

// The N bytes at S, N < 16, with zeros after them. The bytes are read as
// two overlapping pieces (or single bytes), which agree where they overlap.
inline __m128i PAVEX_VECTOR_STEP loadBelow16(const std::uint8_t* s, std::size_t n) {
  if (n >= 8) {
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8));
    return _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                        shifted(last, static_cast<int>(n - 8)));
  }
  if (n >= 4) {
    const std::uint64_t both =
        loadAt<std::uint32_t>(s) | static_cast<std::uint64_t>(loadAt<std::uint32_t>(s + n - 4))
                                       << (8 * (n - 4));
    return _mm_cvtsi64_si128(static_cast<long long>(both));
  }
  if (n == 0) return _mm_setzero_si128();
  const std::uint32_t both = s[0] | static_cast<std::uint32_t>(s[n / 2]) << (8 * (n / 2)) |
                             static_cast<std::uint32_t>(s[n - 1]) << (8 * (n - 1));
  return _mm_cvtsi32_si128(static_cast<int>(both));
}

// The N bytes at S, N <= 32, as a block with zeros after them; no byte past
// S + N is read.
inline __m256i PAVEX_VECTOR_STEP loadBlock(const std::uint8_t* s, std::size_t n) {
  if (n < 16) return _mm256_zextsi128_si256(loadBelow16(s, n));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
  return _mm256_set_m128i(shifted(last, static_cast<int>(n) - 32), low);
}

// The bytes the short road compares with, masks and subtracts, each
// repeated over a block. They are read from memory, through a pointer the
// compiler cannot see through: built in registers, as it would build them,
// each takes three instructions where a load takes one or none.
enum Splat {
  kContinuationEnd,  // 0xC0: below it (signed) a continuation byte
  kLowHalf,          // 0x0F
  kThirdByte,        // 0x60: subtracted from a lead of three bytes leaves 0x80 and up
  kTopBit,           // 0x80
  kSevenBits,        // 0x7F
  kSixBits,          // 0x3F
  kWeights,          // 1 and 64 in turn: a byte and 64 times the next summed
  kSplats
};

struct SplatTable {
  alignas(32) std::uint8_t bytes[kSplats][32];
};

constexpr SplatTable buildSplats() {
  SplatTable table{};
  constexpr std::uint8_t kBytes[kSplats][2] = {{0xC0, 0xC0}, {0x0F, 0x0F}, {0x60, 0x60},
                                               {0x80, 0x80}, {0x7F, 0x7F}, {0x3F, 0x3F},
                                               {0x01, 0x40}};
  for (int splat = 0; splat < kSplats; ++splat)
    for (int i = 0; i < 32; ++i) table.bytes[splat][i] = kBytes[splat][i % 2];
  return table;
}

constexpr SplatTable kSplatTable = buildSplats();

inline const SplatTable* splats() {
  const SplatTable* table = &kSplatTable;
  asm("" : "+r"(table));
  return table;
}

inline __m256i PAVEX_VECTOR_STEP splat(const SplatTable* k, Splat which) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(k->bytes[which]));
}

// A block with, for each of its bytes, the byte before it and the one
// before that, and whether it is a continuation byte (0xFF) or not (0).
struct Block {
  __m256i bytes, previous, twoBefore, continuation;
};

inline Block PAVEX_VECTOR_STEP blockOf(__m256i v, __m256i before, const SplatTable* k) {
  const __m256i joined = _mm256_permute2x128_si256(before, v, 0x21);
  return {v, _mm256_alignr_epi8(v, joined, 15), _mm256_alignr_epi8(v, joined, 14),
          _mm256_cmpgt_epi8(splat(k, kContinuationEnd), v)};
}

inline __m256i PAVEX_VECTOR_STEP table(const std::uint8_t* entries) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(entries));
}

// Not zero where the block is not well-formed text of characters of one to
// three bytes: a pair of bytes the tables flag (a byte of F0 and up among
// them); a continuation byte where a three-byte character needs its second
// one, or one too many.
inline __m256i PAVEX_VECTOR_STEP errorsOf(const Block& b, const SplatTable* k) {
  const __m256i low4 = splat(k, kLowHalf);
  const __m256i firstHigh = _mm256_shuffle_epi8(
      table(kFirstHigh), _mm256_and_si256(_mm256_srli_epi16(b.previous, 4), low4));
  const __m256i firstLow =
      _mm256_shuffle_epi8(table(kFirstLow), _mm256_and_si256(b.previous, low4));
  const __m256i secondHigh = _mm256_shuffle_epi8(
      table(kSecondHigh), _mm256_and_si256(_mm256_srli_epi16(b.bytes, 4), low4));
  const __m256i flags = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
  // 0x80 where the byte two before is a lead of three bytes: then this is
  // the second continuation byte of its character, which the flags call two
  // continuations in a row.
  const __m256i third =
      _mm256_and_si256(_mm256_subs_epu8(b.twoBefore, splat(k, kThirdByte)), splat(k, kTopBit));
  return _mm256_xor_si256(flags, third);
}

inline std::uint32_t PAVEX_VECTOR_STEP bitsOf(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

// The shuffles of kPacks for the eight lanes of the two halves of UNITS,
// KEY0 for the low half and KEY1 for the high one, each 16 times the ends.
inline __m256i PAVEX_VECTOR_STEP packed(__m256i units, unsigned key0, unsigned key1) {
  const std::uint8_t* shuffles = &kPacks.shuffle[0][0];
  return _mm256_shuffle_epi8(
      units, _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(shuffles + key1),
                                 reinterpret_cast<const __m128i*>(shuffles + key0)));
}

// Writes to D the units of the characters that end at the bytes ENDS of the
// well-formed block B, and returns the end of what it wrote.
inline char16_t* PAVEX_VECTOR_STEP decodeBlock(const Block& b, std::uint32_t ends, char16_t* d,
                                               const SplatTable* k) {
  // ASCII keeps its 7 bits, a continuation byte gives 6 (its bit 6 is 0),
  // the byte before a continuation (a continuation or a lead of two bytes,
  // whose bit 5 is 0) the next 6, a lead of three bytes two before a
  // continuation that follows one the top 4.
  const __m256i last = _mm256_and_si256(b.bytes, splat(k, kSevenBits));
  const __m256i middle =
      _mm256_and_si256(_mm256_and_si256(b.previous, b.continuation), splat(k, kSixBits));
  const __m256i previousContinuation = _mm256_cmpgt_epi8(splat(k, kContinuationEnd), b.previous);
  const __m256i lead =
      _mm256_and_si256(b.twoBefore, _mm256_and_si256(b.continuation, previousContinuation));
  const __m256i weights = splat(k, kWeights);  // last + 64 * middle
  const __m256i zero = _mm256_setzero_si256();
  // In each half of 16 bytes: its bytes 0-7 in LOW, 8-15 in HIGH.
  const __m256i low =
      _mm256_or_si256(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(last, middle), weights),
                      _mm256_slli_epi16(_mm256_unpacklo_epi8(lead, zero), 12));
  const __m256i high =
      _mm256_or_si256(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(last, middle), weights),
                      _mm256_slli_epi16(_mm256_unpackhi_epi8(lead, zero), 12));
  // The eight-byte groups in the order of the text: the low halves of LOW
  // and HIGH, then their high halves; each group's units written after the
  // last one's (over the rest of its 16 bytes).
  const unsigned key0 = ends << 4 & 0xFF0, key1 = ends >> 4 & 0xFF0, key2 = ends >> 12 & 0xFF0,
                 key3 = ends >> 20 & 0xFF0;
  const __m256i first = packed(low, key0, key2), second = packed(high, key1, key3);
  char16_t* const d1 = d + _mm_popcnt_u32(key0);
  char16_t* const d2 = d1 + _mm_popcnt_u32(key1);
  char16_t* const d3 = d2 + _mm_popcnt_u32(key2);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(first));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d1), _mm256_castsi256_si128(second));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d2), _mm256_extracti128_si256(first, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d3), _mm256_extracti128_si256(second, 1));
  return d3 + _mm_popcnt_u32(key3);
}

// Decodes the N bytes at S, N <= 32 * kBlocks, into OUT and sets *UNITS;
// false, with nothing written that counts, for a text that is not all
// well-formed characters of one to three bytes or that a NUL ends.
template <int kBlocks>
inline bool PAVEX_VECTOR_STEP decodeShort(const std::uint8_t* s, std::size_t n, char16_t* out,
                                          AtNul atNul, std::size_t* units) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i v0 =
      kBlocks == 1 ? loadBlock(s, n) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i v1 = kBlocks == 1 ? zero : loadBlock(s + 32, n - 32);
  const std::uint64_t inText = _bzhi_u64(~0ull, static_cast<unsigned>(n));
  if (atNul == AtNul::kStop) {
    std::uint64_t nul = bitsOf(_mm256_cmpeq_epi8(v0, zero));
    if constexpr (kBlocks == 2)
      nul |= static_cast<std::uint64_t>(bitsOf(_mm256_cmpeq_epi8(v1, zero))) << 32;
    if ((nul & inText) != 0) return false;
  }
  if (bitsOf(_mm256_or_si256(v0, v1)) == 0) {
    // ASCII: widened 16 bytes at a time, up to 15 units past the text.
    auto* d = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(d, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v0)));
    if (n > 16) _mm256_storeu_si256(d + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v0, 1)));
    if (kBlocks == 2) {
      _mm256_storeu_si256(d + 2, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v1)));
      if (n > 48) _mm256_storeu_si256(d + 3, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v1, 1)));
    }
    *units = n;
    return true;
  }
  const SplatTable* k = splats();
  const Block b0 = blockOf(v0, zero, k);
  const Block b1 = blockOf(v1, v0, k);
  __m256i errors = errorsOf(b0, k);
  if (kBlocks == 2) errors = _mm256_or_si256(errors, errorsOf(b1, k));
  if (!_mm256_testz_si256(errors, errors)) return false;
  // The zeros after a text that ends within its last block catch a
  // character cut off there; at the block's end no zero follows.
  if (n == 32 * kBlocks && (s[n - 1] >= 0xC0 || s[n - 2] >= 0xE0)) return false;
  std::uint64_t continuation = bitsOf(b0.continuation);
  if constexpr (kBlocks == 2)
    continuation |= static_cast<std::uint64_t>(bitsOf(b1.continuation)) << 32;
  const std::uint64_t ends = ~(continuation >> 1) & inText;
  char16_t* d = decodeBlock(b0, static_cast<std::uint32_t>(ends), out, k);
  if (kBlocks == 2) d = decodeBlock(b1, static_cast<std::uint32_t>(ends >> 32), d, k);
  *units = static_cast<std::size_t>(d - out);
  return true;
}

// The text in chunks of 64 bytes.
std::size_t PAVEX_VECTOR __attribute__((noinline))
decodeChunks(const char* text, std::size_t n, char16_t* out, AtNul atNul) {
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

std::size_t PAVEX_VECTOR decodeVector(const char* text, std::size_t n, char16_t* out, AtNul atNul) {
  const auto* const s = reinterpret_cast<const std::uint8_t*>(text);
  std::size_t units = 0;
  if (n <= kShortText / 2 ? decodeShort<1>(s, n, out, atNul, &units)
      : n <= kShortText   ? decodeShort<2>(s, n, out, atNul, &units)
                          : false)
    return units;
  return decodeChunks(text, n, out, atNul);
}

}  // namespace

Decoder vectorDecoder() {
  static const Decoder decoder = []() -> Decoder {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi") ||
        !__builtin_cpu_supports("bmi2") || !__builtin_cpu_supports("popcnt"))
      return nullptr;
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
