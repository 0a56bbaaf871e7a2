#include "hitformats/json_string.h"

#include <cstdint>
#include <cstring>

#include "hitformats/utf8_writer.h"

namespace pavex::hitformats {
namespace {

// Whether byte C is written as an escape.
bool Escaped(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

constexpr std::uint64_t kEach = 0x0101010101010101;  // one in every byte
constexpr std::uint64_t kHigh = 0x8080808080808080;

// The high bit of each byte of WORD that is below LIMIT (at most 0x80), and
// maybe of bytes above such a byte.
std::uint64_t Below(std::uint64_t word, unsigned char limit) {
  return (word - kEach * limit) & ~word & kHigh;
}

// The place of the first byte at or after FROM that is written as an escape;
// N when there is none. Eight bytes are looked at in one step while none of
// them can be one.
size_t NextEscaped(const unsigned char* s, size_t from, size_t n) {
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    const std::uint64_t quotes = word ^ (kEach * '"'), backslashes = word ^ (kEach * '\\');
    if ((Below(word, 0x20) | Below(quotes, 1) | Below(backslashes, 1)) != 0) break;
  }
  for (; i < n; ++i) {
    if (Escaped(s[i])) return i;
  }
  return n;
}

// Writes the escape of C (one that Escaped() names) at OUT; returns its end.
char* WriteEscape(unsigned char c, JsonEscapes escapes, char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out++ = '\\';
  if (const char letter = LineEscapeLetter(c)) {
    *out++ = letter;
    return out;
  }
  switch (c) {
    case '"':
    case '\\':
      *out++ = static_cast<char>(c);
      return out;
    case '\b':
    case '\f':
      if (escapes == JsonEscapes::kShort) {
        *out++ = c == '\b' ? 'b' : 'f';
        return out;
      }
      break;
    default:
      break;
  }
  std::memcpy(out, "u00", 3);
  out[3] = kHex[c >> 4];
  out[4] = kHex[c & 0xF];
  return out + 5;
}

}  // namespace

void AppendJsonString(std::string_view text, JsonEscapes escapes, std::string* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  out->push_back('"');
  // Runs of bytes that stand as they are go in whole: most texts are one run.
  size_t plain = 0;  // the start of the run not yet appended
  for (size_t i = NextEscaped(s, 0, n); i < n; i = NextEscaped(s, plain, n)) {
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    char escape[6];
    out->append(escape, static_cast<size_t>(WriteEscape(s[i], escapes, escape) - escape));
  }
  out->append(text.data() + plain, n - plain);
  out->push_back('"');
}

char* WriteJsonString(std::u16string_view text, JsonEscapes escapes, char* out) {
  *out++ = '"';
  // Every ASCII character but the quote and the backslash is written as it
  // is from U+0020 on; those below are all escaped.
  constexpr PlainAscii kPlain{0x80, {'"', '\\'}};
  out = WriteUtf8(text, out, kPlain, [escapes](char16_t unit, char* at) {
    return WriteEscape(static_cast<unsigned char>(unit), escapes, at);
  });
  *out++ = '"';
  return out;
}

}  // namespace pavex::hitformats
