// Calling an object as a late-bound host does, and receiving its events.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "pavex/automation/com_ptr.h"
#include "pavex/automation/dispatch.h"
#include "pavex/automation/export.h"
#include "pavex/automation/variant.h"

namespace pavex::automation {

// Invokes member `id` of `object` as a method with `args` given in declared
// order (they travel in rgvarg last first). Returns what Invoke returns;
// *result, *excepInfo and *argErr as there (each may be null). E_POINTER
// when object is null.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT invokeMethod(IDispatch* object, DISPID id,
                                                        std::span<const Variant> args,
                                                        Variant* result, EXCEPINFO* excepInfo,
                                                        unsigned* argErr = nullptr);

// The same by member name: GetIDsOfNames, then invokeMethod. A name the
// object does not know gives DISP_E_UNKNOWNNAME.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT invokeByName(IDispatch* object, std::u16string_view name,
                                                        std::span<const Variant> args,
                                                        Variant* result, EXCEPINFO* excepInfo,
                                                        unsigned* argErr = nullptr);

// Receives one event with its dispatch identifier and its arguments in
// declared order (the reverse of rgvarg).
using EventHandler = std::function<void(DISPID event, std::span<const Variant> args)>;

// A sink for an outgoing dispatch interface `eventIid`: it answers
// QueryInterface for IUnknown, IDispatch and eventIid, and hands every
// Invoke to `handler` on the thread that made it (RPC_E_WRONG_THREAD
// elsewhere). It has no type description. Empty when memory runs out.
PAVEX_AUTOMATION_API ComPtr<IDispatch> makeEventSink(const IID& eventIid, EventHandler handler);

}  // namespace pavex::automation
