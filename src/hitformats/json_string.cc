#include "hitformats/json_string.h"

#include <cstring>

namespace pavex::hitformats {
namespace {

// Whether byte C is written as an escape.
bool Escaped(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void AppendJsonString(std::string_view text, JsonEscapes escapes, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Room for the worst case, six bytes for every byte (\u001f), so that the
  // loop writes through a pointer without asking for room byte by byte.
  const size_t start = out->size();
  out->resize(start + text.size() * 6 + 2);
  char* at = out->data() + start;
  *at++ = '"';
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t plain = 0;  // the start of the run not yet written
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = s[i];
    if (!Escaped(c)) continue;
    std::memcpy(at, s + plain, i - plain);
    at += i - plain;
    plain = i + 1;
    *at++ = '\\';
    switch (c) {
      case '"':
      case '\\':
        *at++ = static_cast<char>(c);
        break;
      case '\n':
        *at++ = 'n';
        break;
      case '\r':
        *at++ = 'r';
        break;
      case '\t':
        *at++ = 't';
        break;
      case '\b':
      case '\f':
        if (escapes == JsonEscapes::kShort) {
          *at++ = c == '\b' ? 'b' : 'f';
          break;
        }
        [[fallthrough]];
      default:
        std::memcpy(at, "u00", 3);
        at += 3;
        *at++ = kHex[c >> 4];
        *at++ = kHex[c & 0xF];
        break;
    }
  }
  std::memcpy(at, s + plain, n - plain);
  at += n - plain;
  *at++ = '"';
  out->resize(static_cast<size_t>(at - out->data()));
}

}  // namespace pavex::hitformats
