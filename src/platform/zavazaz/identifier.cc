/*
 * Tests and compares names byte by byte in ASCII, without the locale-dependent functions of the C
 * library, so a change of locale alters no result.
 */
#include "identifier.h"

namespace zavazaz {
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

bool isPlainIdentifier(std::string_view name) {
  if (name.empty() || isAsciiDigit(name.front())) return false;
  for (const char c : name) {
    // Bytes above 127 fail all three tests, so a name like 合同 is refused.
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace zavazaz
