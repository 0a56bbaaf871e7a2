#include "number_text.h"

#include <algorithm>
#include <charconv>

namespace pavex::automation {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Copies the grammar's characters into `ascii` (they are all ASCII), or
// false when the text does not follow it. The sign is left out of `ascii`
// and reported through `negative`, since from_chars takes no '+'.
bool scanDecimal(std::u16string_view text, std::string* ascii, bool* negative) {
  std::size_t i = 0;
  *negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) *negative = text[i++] == u'-';
  std::size_t digits = 0;
  auto takeDigits = [&] {
    while (i < text.size() && isDigit(text[i])) {
      ascii->push_back(static_cast<char>(text[i++]));
      ++digits;
    }
  };
  takeDigits();
  if (i < text.size() && text[i] == u'.') {
    ascii->push_back('.');
    ++i;
    takeDigits();
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ascii->push_back('e');
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
      ascii->push_back(static_cast<char>(text[i++]));
    }
    const std::size_t before = ascii->size();
    while (i < text.size() && isDigit(text[i])) ascii->push_back(static_cast<char>(text[i++]));
    if (ascii->size() == before) return false;
  }
  return i == text.size();
}

// Whether a scanned number (digits, '.', 'e', exponent sign) is below 1 in
// magnitude: tells an underflow from an overflow, which from_chars reports alike.
bool isBelowOne(std::string_view ascii) {
  const std::size_t e = std::min(ascii.find('e'), ascii.size());
  const std::string_view mantissa = ascii.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t firstNonZero = mantissa.find_first_of("123456789");
  if (firstNonZero == std::string_view::npos) return true;
  // The decimal position of the leading digit: 1 for "5", 0 for "0.5", -1 for "0.05".
  long magnitude = firstNonZero < point ? static_cast<long>(point - firstNonZero)
                                        : -static_cast<long>(firstNonZero - point - 1);
  if (e < ascii.size()) {
    std::string_view exponent = ascii.substr(e + 1);
    const bool negativeExponent = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
      exponent.remove_prefix(1);
    }
    long value = 0;
    for (char digit : exponent) value = std::min(value * 10 + (digit - '0'), 100000L);
    magnitude += negativeExponent ? -value : value;
  }
  return magnitude <= 0;
}

}  // namespace

std::u16string_view trimBlanks(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

DecimalText parseDecimal(std::u16string_view text, double* value) {
  std::string ascii;
  bool negative = false;
  if (!scanDecimal(trimBlanks(text), &ascii, &negative)) return DecimalText::kNotANumber;
  double parsed = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
  if (error == std::errc::result_out_of_range) {
    if (!isBelowOne(ascii)) return DecimalText::kOverflow;
    parsed = 0;
  } else if (error != std::errc() || end != ascii.data() + ascii.size()) {
    return DecimalText::kNotANumber;
  }
  *value = negative ? -parsed : parsed;
  return DecimalText::kNumber;
}

std::u16string formatNumber(double value, int significantDigits) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::general, significantDigits);
  std::u16string text;
  if (error != std::errc()) return text;
  // to_chars writes "1e+20" and "1e-07"; automation writes the exponent's E in capitals.
  for (const char* c = buffer; c != end; ++c) text.push_back(*c == 'e' ? u'E' : char16_t(*c));
  return text;
}

}  // namespace pavex::automation
