// The value of a `Tag` of a tab or a list item: Empty, a number or a text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "pavex/ui/export.h"

namespace pavex::ui {

class PAVEX_UI_API Variant {
 public:
  Variant() = default;  // Empty
  Variant(double number) : value_(number) {}
  Variant(std::int32_t number) : value_(static_cast<double>(number)) {}
  Variant(std::u16string text) : value_(std::move(text)) {}
  Variant(const char16_t* text) : value_(std::u16string(text)) {}

  bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool isNumber() const { return std::holds_alternative<double>(value_); }
  bool isText() const { return std::holds_alternative<std::u16string>(value_); }
  // Empty, or a text of no characters.
  bool isBlank() const {
    return isEmpty() || (isText() && std::get<std::u16string>(value_).empty());
  }

  // The number, or the numeric value of a text (leading number, blanks
  // allowed; 0 for a text that holds none), 0 for Empty: "42" -> 42,
  // " 7 " -> 7, "12abc" -> 12, "1 2" -> 1, "-2.5e1" -> -25, "abc" -> 0.
  double toNumber() const;
  // The text, a number in its shortest decimal form ("3", "2.5"), "" for Empty.
  std::u16string toText() const;

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  std::variant<std::monostate, double, std::u16string> value_;
};

}  // namespace pavex::ui
