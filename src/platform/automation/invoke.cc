// Invoke for a server: argument count, conversion and order, result and
// failure reporting, from a member's description.
#include "pavex/automation/invoke.h"

#include <cassert>
#include <vector>

#include "guard.h"
#include "pavex/text/text.h"

namespace pavex::automation {

namespace {

// The arguments of `params` in declared order, each of its declared kind.
HRESULT convertArguments(const MemberDescription& member, const DISPPARAMS& params,
                         std::vector<Variant>* args, unsigned* argErr) {
  // The caller must already have matched cArgs against the member's parameter count, because the
  // loop indexes member.parameters up to cArgs - 1 without a check of its own.
  const unsigned count = params.cArgs;
  args->resize(count);
  for (unsigned declared = 0; declared < count; ++declared) {
    // With five arguments, declared 0 is read from rgvarg[4] and declared 4 from rgvarg[0].
    const unsigned position = count - 1 - declared;  // rgvarg holds the last declared first
    const Variant& given = params.rgvarg[position];
    const VARTYPE type = member.parameters[declared].type;
    if (type == VT_VARIANT) {
      (*args)[declared] = given;
    } else if (FAILED(changeType(given, type, &(*args)[declared]))) {
      // The reported index is the place in rgvarg, not the declared one. Going in declared order
      // makes the first declared bad argument win, and every conversion failure, overflow
      // included, comes back as a type mismatch.
      if (argErr) *argErr = position;
      return DISP_E_TYPEMISMATCH;
    }
  }
  return S_OK;
}

// Puts the member's own failure code into scode, while the caller gets DISP_E_EXCEPTION whether or
// not it passed an EXCEPINFO. An empty description is replaced by the message text for the code.
HRESULT reportFailure(HRESULT scode, CallError error, EXCEPINFO* excepInfo) {
  if (excepInfo) {
    excepInfo->source = std::move(error.source);
    excepInfo->description = error.description.empty() ? text::fromUtf8(hresultMessage(scode))
                                                       : std::move(error.description);
    excepInfo->scode = scode;
  }
  return DISP_E_EXCEPTION;
}

HRESULT invokeChecked(const MemberDescription& member, std::uint16_t flags,
                      const DISPPARAMS* params, Variant* result, EXCEPINFO* excepInfo,
                      unsigned* argErr, const MemberCall& call) {
  // This is a bit test, so DISPATCH_METHOD combined with DISPATCH_PROPERTYGET passes.
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (!params || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
  if (params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != member.parameters.size()) return DISP_E_BADPARAMCOUNT;

  std::vector<Variant> args;
  if (HRESULT hr = convertArguments(member, *params, &args, argErr); FAILED(hr)) return hr;

  // The member writes to a local, so *result keeps its old value when the call or the conversion
  // of its result fails.
  Variant returned;
  CallError error;
  const HRESULT hr = call(member, args, &returned, &error);
  if (FAILED(hr)) return reportFailure(hr, std::move(error), excepInfo);

  if (member.result == VT_VOID) {
    returned = Variant();
  } else if (member.result != VT_VARIANT) {
    // A member that returns another kind than it declares is a fault of the member.
    const HRESULT converted = changeType(returned, member.result, &returned);
    // With assertions on, the process stops here; with NDEBUG the caller gets E_UNEXPECTED
    // although the member has already run.
    assert(SUCCEEDED(converted));
    if (FAILED(converted)) return E_UNEXPECTED;
  }
  if (result) *result = std::move(returned);
  // Returning hr instead of S_OK lets a member's other success codes reach the caller.
  return hr;
}

}  // namespace

HRESULT invokeByDescription(const MemberDescription& member, std::uint16_t flags,
                            const DISPPARAMS* params, Variant* result, EXCEPINFO* excepInfo,
                            unsigned* argErr, const MemberCall& call) {
  return guarded(
      [&] { return invokeChecked(member, flags, params, result, excepInfo, argErr, call); });
}

HRESULT invokeByDispid(const InterfaceDescription& interface, DISPID id, std::uint16_t flags,
                       const DISPPARAMS* params, Variant* result, EXCEPINFO* excepInfo,
                       unsigned* argErr, const MemberCall& call) {
  const MemberDescription* member = findMember(interface, id);
  // An unknown id ends here, before flags or params are looked at.
  if (!member) return DISP_E_MEMBERNOTFOUND;
  return invokeByDescription(*member, flags, params, result, excepInfo, argErr, call);
}

}  // namespace pavex::automation
