// UTF-16 written as UTF-8 straight into an output buffer, in one pass, for
// the writers that turn the component's texts into lines: each ASCII
// character is left to the writer (which may escape it), every other one is
// encoded here, an unpaired surrogate as U+FFFD. Runs of the usual text
// (the ASCII a writer leaves as it is, and characters of three bytes) go
// eight units a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pavex::hitformats {

// The most bytes WriteUtf8 writes for a unit of UTF-16 beyond ASCII: three
// (a pair of units makes four).
inline constexpr size_t kUtf8BytesPerUnit = 3;

// The ASCII characters that a writer leaves as they are: those from U+0020
// up to END (not included), but for up to two it escapes (0 for none).
struct PlainAscii {
  char16_t end = 0x80;
  char16_t escaped[2] = {0, 0};
};

namespace internal {

// What WriteBlocks wrote: how many units, and the end of their UTF-8.
struct BlocksWritten {
  size_t units;
  char* end;
};

// Writes the units of S as UTF-8 at OUT eight at a time (the last four of
// fewer than eight at once), from the start as long as a block holds only
// ASCII that PLAIN leaves as it is and units of three bytes of UTF-8 (no
// surrogate), with the processor's vector shuffles where it has them (none
// on a processor without them). Writes within the room of three bytes a
// unit.
BlocksWritten WriteBlocks(const char16_t* s, size_t n, char* out, const PlainAscii& plain);

}  // namespace internal

// Writes TEXT at OUT, each unit below 0x80 that PLAIN does not leave as it is
// as ASCII(unit, out) writes it (it returns the end of what it wrote); returns
// the end. OUT has room for kUtf8BytesPerUnit bytes a unit, or more where
// ASCII writes more.
template <typename Ascii>
char* WriteUtf8(std::u16string_view text, char* out, const PlainAscii& plain, const Ascii& ascii) {
  const char16_t* s = text.data();
  const size_t n = text.size();
  // Whole blocks of the usual text go by vector; a block that holds
  // anything else is written a unit at a time.
  constexpr size_t kBlock = 8;
  size_t i = 0;
  while (i < n) {
    if (n - i >= kBlock / 2) {
      const internal::BlocksWritten written = internal::WriteBlocks(s + i, n - i, out, plain);
      i += written.units;
      out = written.end;
    }
    const size_t stop = n - i < kBlock ? n : i + kBlock;
    for (; i < stop; ++i) {
      const char16_t unit = s[i];
      if (unit < 0x80) {
        if (unit >= 0x20 && unit < plain.end && unit != plain.escaped[0] &&
            unit != plain.escaped[1]) {
          *out++ = static_cast<char>(unit);
        } else {
          out = ascii(unit, out);
        }
        continue;
      }
      std::uint32_t c = unit;
      if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        continue;
      }
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        if (unit <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00u);
          *out++ = static_cast<char>(0xF0 | (c >> 18));
          *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
          *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          *out++ = static_cast<char>(0x80 | (c & 0x3F));
          continue;
        }
        c = 0xFFFD;  // an unpaired surrogate
      }
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace pavex::hitformats
