// UTF-16 written as UTF-8 straight into an output buffer, in one pass, for
// the writers that turn the component's texts into lines: each ASCII
// character is left to the writer (which may escape it), every other one is
// encoded here, an unpaired surrogate as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pavex::hitformats {

// The most bytes WriteUtf8 writes for a unit of UTF-16 beyond ASCII: three
// (a pair of units makes four).
inline constexpr size_t kUtf8BytesPerUnit = 3;

// Writes TEXT at OUT, each unit below 0x80 as ASCII(unit, out) writes it
// (it returns the end of what it wrote); returns the end. OUT has room for
// kUtf8BytesPerUnit bytes a unit, or more where ASCII writes more.
template <typename Ascii>
char* WriteUtf8(std::u16string_view text, char* out, const Ascii& ascii) {
  const char16_t* s = text.data();
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t unit = s[i];
    if (unit < 0x80) {
      out = ascii(unit, out);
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
  return out;
}

}  // namespace pavex::hitformats
