#include "pavex/automation/variant.h"

namespace pavex::automation {

VARTYPE Variant::vt() const {
  // In the order of the alternatives of value_.
  static constexpr VARTYPE kKinds[] = {VT_EMPTY, VT_NULL, VT_I2,   VT_I4,       VT_R4,
                                       VT_R8,    VT_BOOL, VT_BSTR, VT_DISPATCH, VT_UNKNOWN};
  static_assert(std::size(kKinds) == std::variant_size_v<decltype(value_)>);
  return kKinds[value_.index()];
}

}  // namespace pavex::automation
