// Numbers as text in automation conversions: locale-independent decimal
// reading and writing.
#pragma once

#include <string>
#include <string_view>

namespace pavex::automation {

// `text` without the blanks (space, tab) at either end.
std::u16string_view trimBlanks(std::u16string_view text);

// A decimal number: optional sign, digits with an optional fraction (at
// least one digit in all), an optional exponent; blanks (space, tab) around
// it are allowed. Nothing else: no hex, no separators, no "inf" or "nan".
// A number too small for a double is 0; one too large is kOverflow.
enum class DecimalText { kNumber, kNotANumber, kOverflow };
DecimalText parseDecimal(std::u16string_view text, double* value);

// A double with at most `significantDigits` significant digits, as automation
// writes numbers: "2.5", "-3", "1E+20", "1E-07"; zero is "0", whatever its sign.
std::u16string formatNumber(double value, int significantDigits);

}  // namespace pavex::automation
