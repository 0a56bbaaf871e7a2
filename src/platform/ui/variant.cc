// Conversions of a Tag value between number and text.
#include "pavex/ui/variant.h"

#include <charconv>
#include <string>

namespace pavex::ui {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The leading number of a text, as a form's code reads a number out of a
// Tag: blanks before it are skipped, then a sign, digits with an optional
// decimal point, and an exponent; whatever follows is ignored. 0 when the
// text starts with no number.
double leadingNumber(const std::u16string& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  std::string ascii;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') ascii += '-';
    ++i;
  }
  bool digits = false;
  for (; i < text.size() && isDigit(text[i]); ++i, digits = true) ascii += char(text[i]);
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    for (++i; i < text.size() && isDigit(text[i]); ++i, digits = true) ascii += char(text[i]);
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += char(text[j++]);
    bool exponentDigits = false;
    for (; j < text.size() && isDigit(text[j]); ++j, exponentDigits = true) {
      exponent += char(text[j]);
    }
    if (exponentDigits) ascii += exponent;
  }
  double value = 0;
  std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return value;
}

}  // namespace

double Variant::toNumber() const {
  if (const double* number = std::get_if<double>(&value_)) return *number;
  if (const std::u16string* text = std::get_if<std::u16string>(&value_)) {
    return leadingNumber(*text);
  }
  return 0;
}

std::u16string Variant::toText() const {
  if (const std::u16string* text = std::get_if<std::u16string>(&value_)) return *text;
  const double* number = std::get_if<double>(&value_);
  if (number == nullptr) return u"";
  const double value = *number == 0 ? 0 : *number;  // no "-0"
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::u16string(buffer, end);
}

}  // namespace pavex::ui
