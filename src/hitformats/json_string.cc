#include "hitformats/json_string.h"

#include <cstdint>
#include <cstring>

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

}  // namespace

void AppendJsonString(std::string_view text, JsonEscapes escapes, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  out->push_back('"');
  // Runs of bytes that stand as they are go in whole: most texts are one run.
  size_t plain = 0;  // the start of the run not yet appended
  for (size_t i = NextEscaped(s, 0, n); i < n; i = NextEscaped(s, plain, n)) {
    const unsigned char c = s[i];
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    char escape[6] = {'\\', static_cast<char>(c)};
    size_t length = 2;
    switch (c) {
      case '"':
      case '\\':
        break;
      case '\n':
        escape[1] = 'n';
        break;
      case '\r':
        escape[1] = 'r';
        break;
      case '\t':
        escape[1] = 't';
        break;
      case '\b':
      case '\f':
        if (escapes == JsonEscapes::kShort) {
          escape[1] = c == '\b' ? 'b' : 'f';
          break;
        }
        [[fallthrough]];
      default:
        std::memcpy(escape + 1, "u00", 3);
        escape[4] = kHex[c >> 4];
        escape[5] = kHex[c & 0xF];
        length = 6;
        break;
    }
    out->append(escape, length);
  }
  out->append(text.data() + plain, n - plain);
  out->push_back('"');
}

}  // namespace pavex::hitformats
