// Invoke for a server: checking and converting the arguments of a call
// against the member's description, so that a class implements its members
// with plain, typed arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "pavex/automation/dispatch.h"
#include "pavex/automation/export.h"
#include "pavex/automation/type_library.h"
#include "pavex/automation/variant.h"

namespace pavex::automation {

// What a failing member tells its caller (EXCEPINFO's source and description).
struct CallError {
  std::u16string source;
  std::u16string description;
};

// Runs `member` with `args`: each of the member's declared kind, in declared
// order. A result goes to *result (Empty on entry, never null); a failure is
// a failure code with *error filled in as far as the member wants.
using MemberCall =
    std::function<HRESULT(const MemberDescription& member, std::span<const Variant> args,
                          Variant* result, CallError* error)>;

// Calls `call` for `member` as IDispatch::Invoke would:
// - flags without DISPATCH_METHOD: DISP_E_MEMBERNOTFOUND; named arguments:
//   DISP_E_NONAMEDARGS; params null (or rgvarg null with arguments):
//   E_INVALIDARG;
// - cArgs other than the declared count: DISP_E_BADPARAMCOUNT;
// - each argument converted to its declared kind with changeType (a
//   VT_VARIANT parameter takes it as it is); the first that fails, in
//   declared order, gives DISP_E_TYPEMISMATCH with *argErr = its index in
//   rgvarg (the last declared argument is index 0);
// - the member's result, converted to the declared result kind, into
//   *result (when not null); Empty for a member without a result;
// - a member that fails gives DISP_E_EXCEPTION with *excepInfo = {source,
//   description, scode = the member's code}; an empty description is filled
//   from hresultMessage(scode);
// - running out of memory: E_OUTOFMEMORY.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT invokeByDescription(
    const MemberDescription& member, std::uint16_t flags, const DISPPARAMS* params, Variant* result,
    EXCEPINFO* excepInfo, unsigned* argErr, const MemberCall& call);

// The same for the member of `interface` with dispatch identifier `id`;
// DISP_E_MEMBERNOTFOUND when there is none.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT invokeByDispid(const InterfaceDescription& interface,
                                                          DISPID id, std::uint16_t flags,
                                                          const DISPPARAMS* params, Variant* result,
                                                          EXCEPINFO* excepInfo, unsigned* argErr,
                                                          const MemberCall& call);

}  // namespace pavex::automation
