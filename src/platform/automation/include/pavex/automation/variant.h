// Variant: the one value type of automation calls, and VariantChangeType.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "pavex/automation/com_ptr.h"
#include "pavex/automation/dispatch.h"
#include "pavex/automation/export.h"
#include "pavex/automation/hresult.h"

namespace pavex::automation {

// The kind of a value, with its Windows number.
using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;
// Only in type descriptions: a parameter that takes any value as it comes.
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
// Only in type descriptions: a member without a result.
inline constexpr VARTYPE VT_VOID = 24;

// The automation boolean: true is all bits set.
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class PAVEX_AUTOMATION_API Variant {
 public:
  Variant() = default;  // VT_EMPTY
  Variant(std::int16_t value) : value_(value) {}
  Variant(std::int32_t value) : value_(value) {}
  Variant(float value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(std::u16string text) : value_(std::move(text)) {}
  Variant(const char16_t* text) : value_(std::u16string(text)) {}
  // No boolean constructor: see boolean().
  Variant(bool) = delete;
  // The object pointers add a reference; a null pointer is a valid value.
  Variant(IDispatch* object) : value_(ComPtr<IDispatch>(object)) {}
  Variant(IUnknown* object) : value_(ComPtr<IUnknown>(object)) {}

  static Variant null() { return Variant(Null{}); }
  // A VT_BOOL (true becomes VARIANT_TRUE). Not a constructor, so that no
  // pointer or number turns into a boolean by accident.
  static Variant boolean(bool value) { return Variant(Bool{value ? VARIANT_TRUE : VARIANT_FALSE}); }

  VARTYPE vt() const;
  bool isEmpty() const { return vt() == VT_EMPTY; }

  // Makes this a VT_BSTR holding a copy of TEXT. Where it held text already,
  // that text's storage takes the copy, so a Variant filled again and again
  // allocates only when a text outgrows the ones before, and copies nothing
  // when it holds that text already (an event's field name, value after value).
  void setText(std::u16string_view text) {
    if (auto* held = std::get_if<std::u16string>(&value_)) {
      if (*held != text) held->assign(text);
    } else {
      value_.emplace<std::u16string>(text);
    }
  }

  // Makes this a VT_BSTR holding the text of *TEXT without copying it: the
  // two swap storage, and *TEXT is left with the text this held before (""
  // when it held no text). For a caller that hands over a text it no longer
  // needs, value after value, so that neither side allocates nor copies.
  // REQUIRES: TEXT is not this Variant's own text.
  void swapText(std::u16string* text) {
    if (auto* held = std::get_if<std::u16string>(&value_)) {
      held->swap(*text);
    } else {
      value_.emplace<std::u16string>(std::move(*text));
      text->clear();
    }
  }

  // Makes this a VT_BOOL (true becomes VARIANT_TRUE), in place where it is
  // one already.
  void setBoolean(bool value) {
    const VARIANT_BOOL bits = value ? VARIANT_TRUE : VARIANT_FALSE;
    if (auto* held = std::get_if<Bool>(&value_)) {
      held->value = bits;
    } else {
      value_.emplace<Bool>(Bool{bits});
    }
  }

  // Makes this a copy of OTHER. A text goes into the storage of the text
  // held already, uncompared (for values that change from call to call),
  // and a boolean in place.
  void assign(const Variant& other) {
    if (auto* heldText = std::get_if<std::u16string>(&value_)) {
      if (const auto* text = std::get_if<std::u16string>(&other.value_)) {
        heldText->assign(*text);
        return;
      }
    } else if (auto* heldBoolean = std::get_if<Bool>(&value_)) {
      if (const auto* boolean = std::get_if<Bool>(&other.value_)) {
        *heldBoolean = *boolean;
        return;
      }
    }
    *this = other;
  }

  // Whether this holds an object pointer (VT_DISPATCH or VT_UNKNOWN), even a null one.
  bool holdsObject() const {
    return std::holds_alternative<ComPtr<IDispatch>>(value_) ||
           std::holds_alternative<ComPtr<IUnknown>>(value_);
  }

  // The value of the kind that vt() names. REQUIRES: vt() is that kind.
  std::int16_t i2() const { return std::get<std::int16_t>(value_); }
  std::int32_t i4() const { return std::get<std::int32_t>(value_); }
  float r4() const { return std::get<float>(value_); }
  double r8() const { return std::get<double>(value_); }
  VARIANT_BOOL boolVal() const { return std::get<Bool>(value_).value; }
  const std::u16string& bstr() const { return std::get<std::u16string>(value_); }
  // Borrowed pointers: the Variant keeps the reference.
  IDispatch* dispatch() const { return std::get<ComPtr<IDispatch>>(value_).get(); }
  IUnknown* unknown() const { return std::get<ComPtr<IUnknown>>(value_).get(); }

  // Same kind and same value (objects: same pointer). Two Nulls are equal.
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  struct Null {
    friend bool operator==(Null, Null) = default;
  };
  struct Bool {
    VARIANT_BOOL value;
    friend bool operator==(Bool, Bool) = default;
  };
  explicit Variant(Null null) : value_(null) {}
  explicit Variant(Bool value) : value_(value) {}

  std::variant<std::monostate, Null, std::int16_t, std::int32_t, float, double, Bool,
               std::u16string, ComPtr<IDispatch>, ComPtr<IUnknown>>
      value_;
};

// Converts `in` to kind `vt` into *out, as VariantChangeType does; `out` may
// be `&in`. On failure *out is untouched. The rules:
// - to the same kind: a copy; to VT_EMPTY: Empty.
// - numbers (I2, I4, R4, R8) and booleans among each other: to an integer
//   kind rounding halves to even (2.5 -> 2, 3.5 -> 4); a boolean is -1 or 0
//   as a number, and any number but 0 is true. A value outside the target's
//   range (32767.5 for I2, NaN for an integer) gives DISP_E_OVERFLOW.
// - Empty: 0, "" or false. Null: only to Null or Empty.
// - text to a number: a decimal number ("-12", "2.5", "1e3") with blanks
//   around it allowed, then as above; anything else DISP_E_TYPEMISMATCH.
//   Text to a boolean: "True"/"False" in any case, or a number.
// - a number to text: integers in decimal, R8 with up to 15 significant
//   digits and R4 with 7 ("2.5", "1E+20"); a boolean as "-1" or "0". The
//   text never depends on the process locale.
// - VT_DISPATCH to VT_UNKNOWN and back go through QueryInterface (failure:
//   DISP_E_TYPEMISMATCH); objects convert to nothing else, nor anything to them.
// - any other pair DISP_E_TYPEMISMATCH; a `vt` that is not one of the value
//   kinds above DISP_E_BADVARTYPE. E_POINTER when out is null.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT changeType(const Variant& in, VARTYPE vt, Variant* out);

}  // namespace pavex::automation
