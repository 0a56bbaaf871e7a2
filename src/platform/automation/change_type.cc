// changeType: the conversions between value kinds that automation calls rely on.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "number_text.h"
#include "pavex/automation/variant.h"
#include "pavex/text/text.h"

namespace pavex::automation {

namespace {

// Lists the target kinds changeType accepts; any other, VT_VARIANT for example, ends as
// DISP_E_BADVARTYPE before a conversion is tried. Being listed does not mean that each source kind
// can reach it.
bool isValueKind(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

bool isNumberKind(VARTYPE vt) {
  return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_BOOL;
}

// REQUIRES: isNumberKind(in.vt()).
double numberOf(const Variant& in) {
  switch (in.vt()) {
    case VT_I2:
      return in.i2();
    case VT_I4:
      return in.i4();
    case VT_R4:
      return in.r4();
    case VT_R8:
      return in.r8();
    default:
      return in.boolVal();  // VARIANT_TRUE is -1
  }
}

// Rounds halves to even into [low, high].
template <typename Integer>
HRESULT toInteger(double value, Variant* out) {
  // The bounds of 16 and 32 bit integers are exact in a double, and so are low - 1 and high + 1.
  // The margin of one lets -32768.5 through to be rounded to -32768, while 32767.5 also passes,
  // rounds to 32768 and is refused by the second check.
  constexpr double low = std::numeric_limits<Integer>::min();
  constexpr double high = std::numeric_limits<Integer>::max();
  // Checked before rounding, so that NaN and huge values never reach the
  // conversion to an integer; the exact bounds are checked after it.
  if (!(value >= low - 1 && value <= high + 1)) return DISP_E_OVERFLOW;
  const std::int64_t rounded = text::roundHalfEven(value);
  if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
  *out = Variant(static_cast<Integer>(rounded));
  return S_OK;
}

// Target side shared by numbers, Empty and parsed text. Null and the object kinds end in the
// default branch.
HRESULT fromNumber(double value, VARTYPE vt, Variant* out) {
  switch (vt) {
    case VT_I2:
      return toInteger<std::int16_t>(value, out);
    case VT_I4:
      return toInteger<std::int32_t>(value, out);
    case VT_R4:
      // A finite double beyond the float range is stopped before the cast, which would be
      // undefined for it: 1e300 overflows. Infinities and NaN are carried over as floats.
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
      *out = Variant(static_cast<float>(value));
      return S_OK;
    case VT_R8:
      *out = Variant(value);
      return S_OK;
    case VT_BOOL:
      *out = Variant::boolean(value != 0);
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// The digits follow the source's precision: 0.1 held as a float is slightly off when widened to a
// double, and 7 digits give 0.1 where 15 would show the error.
std::u16string textOfNumber(const Variant& in) {
  switch (in.vt()) {
    case VT_R4:
      return formatNumber(in.r4(), 7);
    case VT_R8:
      return formatNumber(in.r8(), 15);
    default:  // integers and booleans, exact in 15 digits
      return formatNumber(numberOf(in), 15);
  }
}

// "True" or "False" in any case, with blanks around.
bool parseBooleanWord(std::u16string_view text, bool* value) {
  const std::u16string upper = text::toUpper(trimBlanks(text));
  if (upper == u"TRUE" || upper == u"FALSE") {
    *value = upper == u"TRUE";
    return true;
  }
  return false;
}

HRESULT fromText(const std::u16string& text, VARTYPE vt, Variant* out) {
  if (!isNumberKind(vt)) return DISP_E_TYPEMISMATCH;
  // word is set only when parseBooleanWord returns true, so it is read only inside this branch.
  // Other text goes on to the number parser, which is how "-1" becomes true.
  if (bool word; vt == VT_BOOL && parseBooleanWord(text, &word)) {
    *out = Variant::boolean(word);
    return S_OK;
  }
  double value = 0;
  switch (parseDecimal(text, &value)) {
    case DecimalText::kNumber:
      return fromNumber(value, vt, out);
    case DecimalText::kOverflow:
      return DISP_E_OVERFLOW;
    case DecimalText::kNotANumber:
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// An object pointer as the other object kind, through QueryInterface.
HRESULT fromObject(IUnknown* object, VARTYPE vt, Variant* out) {
  if (vt != VT_DISPATCH && vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  // A null pointer has nothing to query, so the result is a null of the wanted kind and the
  // conversion succeeds.
  if (!object) {
    *out = vt == VT_DISPATCH ? Variant(static_cast<IDispatch*>(nullptr))
                             : Variant(static_cast<IUnknown*>(nullptr));
    return S_OK;
  }
  if (vt == VT_DISPATCH) {
    ComPtr<IDispatch> dispatch;
    // A failed query becomes a type mismatch, whatever code the object returned.
    if (FAILED(object->QueryInterface(IID_IDispatch, dispatch.putVoid()))) {
      return DISP_E_TYPEMISMATCH;
    }
    *out = Variant(dispatch.get());
  } else {
    ComPtr<IUnknown> unknown;
    if (FAILED(object->QueryInterface(IID_IUnknown, unknown.putVoid()))) {
      return DISP_E_TYPEMISMATCH;
    }
    *out = Variant(unknown.get());
  }
  return S_OK;
}

// The same-kind test comes first, so Null to Null and text to text succeed although the switch
// below would refuse them. Empty as a target comes next and takes any source, Null included.
HRESULT convert(const Variant& in, VARTYPE vt, Variant* out) {
  if (in.vt() == vt) {
    *out = in;
    return S_OK;
  }
  if (vt == VT_EMPTY) {
    *out = Variant();
    return S_OK;
  }
  switch (in.vt()) {
    case VT_EMPTY:
      if (vt == VT_NULL) {
        *out = Variant::null();
        return S_OK;
      }
      if (vt == VT_BSTR) {
        *out = Variant(u"");
        return S_OK;
      }
      // Empty counts as 0, hence false for VT_BOOL; fromNumber refuses the object kinds.
      return fromNumber(0, vt, out);
    case VT_NULL:
      return DISP_E_TYPEMISMATCH;
    case VT_BSTR:
      return fromText(in.bstr(), vt, out);
    case VT_DISPATCH:
      return fromObject(in.dispatch(), vt, out);
    case VT_UNKNOWN:
      return fromObject(in.unknown(), vt, out);
    default:  // a number or a boolean
      if (vt == VT_BSTR) {
        *out = Variant(textOfNumber(in));
        return S_OK;
      }
      return fromNumber(numberOf(in), vt, out);
  }
}

}  // namespace

HRESULT changeType(const Variant& in, VARTYPE vt, Variant* out) {
  if (!out) return E_POINTER;
  if (!isValueKind(vt)) return DISP_E_BADVARTYPE;
  // The result is built aside so that a failure leaves *out as it was, and so that in and out may
  // be the same Variant.
  Variant converted;
  const HRESULT hr = convert(in, vt, &converted);
  if (SUCCEEDED(hr)) *out = std::move(converted);
  return hr;
}

}  // namespace pavex::automation
