/*
 * Calls methods of an automation object through IDispatch, by DISPID or by a name that is first
 * resolved to one. The by-name call hands over to the by-id call, so both pass arguments alike.
 */
#include "pavex/automation/late_binding.h"

#include <vector>

#include "guard.h"

namespace pavex::automation {

HRESULT invokeMethod(IDispatch* object, DISPID id, std::span<const Variant> args, Variant* result,
                     EXCEPINFO* excepInfo, unsigned* argErr) {
  if (!object) return E_POINTER;
  return guarded([&] {
    // DISPPARAMS holds positional arguments last to first: a call with (1, 2, 3) passes 3, 2, 1.
    std::vector<Variant> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<unsigned>(reversed.size()), 0};
    return object->Invoke(id, DISPATCH_METHOD, &params, result, excepInfo, argErr);
  });
}

HRESULT invokeByName(IDispatch* object, std::u16string_view name, std::span<const Variant> args,
                     Variant* result, EXCEPINFO* excepInfo, unsigned* argErr) {
  if (!object) return E_POINTER;
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = object->GetIDsOfNames(&name, 1, &id); FAILED(hr)) return hr;
  return invokeMethod(object, id, args, result, excepInfo, argErr);
}

}  // namespace pavex::automation
