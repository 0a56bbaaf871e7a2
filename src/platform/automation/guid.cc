/*
 * Converts GUIDs to and from their braced, dashed text form. Both parseGuid overloads share one
 * template, so narrow and UTF-16 text follow the same rules, and the caller's GUID is written only
 * after the whole text has been accepted. Formatting builds the upper-case narrow text, from which
 * the UTF-16 form is converted.
 */
#include "pavex/automation/guid.h"

#include <cassert>
#include <cstdio>

#include "pavex/text/text.h"

namespace pavex::automation {

namespace {

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}": braces, 32 hex digits, 4 dashes.
constexpr std::size_t kGuidLength = 38;
// Indexes count the opening brace as 0: eight digits fill 1 to 8, so the first dash is at 9.
constexpr std::size_t kDashes[] = {9, 14, 19, 24};

template <typename Char>
int hexValue(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDashPosition(std::size_t i) {
  for (std::size_t dash : kDashes) {
    if (i == dash) return true;
  }
  return false;
}

template <typename Char>
HRESULT parse(std::basic_string_view<Char> text, GUID* guid) {
  assert(guid);
  if (text.size() != kGuidLength || text.front() != '{' || text.back() != '}') {
    return CO_E_CLASSSTRING;
  }
  std::uint8_t bytes[16];
  std::size_t nibbles = 0;
  // The 36 characters between the braces less 4 dashes leave 32 digits, exactly enough to fill
  // bytes.
  for (std::size_t i = 1; i + 1 < kGuidLength; ++i) {
    if (isDashPosition(i)) {
      if (text[i] != '-') return CO_E_CLASSSTRING;
      continue;
    }
    const int value = hexValue(text[i]);
    if (value < 0) return CO_E_CLASSSTRING;
    std::uint8_t& byte = bytes[nibbles / 2];
    // The high digit assigns the whole byte before the low one is merged in, so no uninitialised
    // byte is read: 'C' gives 0xC0, then '5' gives 0xC5.
    byte = static_cast<std::uint8_t>(nibbles % 2 == 0 ? value << 4 : byte | value);
    ++nibbles;
  }
  GUID parsed;
  // Shifts make the result independent of the host's byte order.
  parsed.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 |
                 static_cast<std::uint32_t>(bytes[1]) << 16 |
                 static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  parsed.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  parsed.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (std::size_t i = 0; i < 8; ++i) parsed.data4[i] = bytes[8 + i];
  *guid = parsed;
  return S_OK;
}

}  // namespace

HRESULT parseGuid(std::u16string_view text, GUID* guid) { return parse(text, guid); }
HRESULT parseGuid(std::string_view text, GUID* guid) { return parse(text, guid); }

std::string formatGuid(const GUID& guid) {
  char text[kGuidLength + 1];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

std::u16string formatGuidU16(const GUID& guid) { return text::fromUtf8(formatGuid(guid)); }

}  // namespace pavex::automation
