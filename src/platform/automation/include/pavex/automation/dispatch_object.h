// DispatchObject: IDispatch for a class from the description of its
// dispatch (or dual) interface, on top of ComObject.
//
//   class Adder final : public DispatchObject<IAdder> {
//    public:
//     explicit Adder(ModuleLock& module) : DispatchObject(kAdderInterface, module) {}
//    private:
//     HRESULT invokeMember(const MemberDescription& member, std::span<const Variant> args,
//                          Variant* result, CallError* error) override;
//   };
//
// GetIDsOfNames and GetTypeInfo answer from the description; Invoke checks
// the thread, finds the member by its dispatch identifier, converts the
// arguments (invoke.h) and hands them to invokeMember in declared order.
#pragma once

#include <span>

#include "pavex/automation/com_object.h"
#include "pavex/automation/dispatch.h"
#include "pavex/automation/invoke.h"
#include "pavex/automation/type_info.h"
#include "pavex/automation/type_library.h"

namespace pavex::automation {

template <typename DispatchInterface, typename... Others>
class DispatchObject : public ComObject<DispatchInterface, Others...> {
  using Object = ComObject<DispatchInterface, Others...>;

 public:
  HRESULT GetTypeInfoCount(unsigned* count) override {
    if (HRESULT hr = Object::checkApartment(); FAILED(hr)) return hr;
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(unsigned index, ITypeInfo** typeInfo) override {
    if (HRESULT hr = Object::checkApartment(); FAILED(hr)) return hr;
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    *typeInfo = makeTypeInfo(description_).detach();
    return *typeInfo ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetIDsOfNames(const std::u16string_view* names, unsigned count, DISPID* ids) override {
    if (HRESULT hr = Object::checkApartment(); FAILED(hr)) return hr;
    return idsOfNames(description_, names, count, ids);
  }
  HRESULT Invoke(DISPID member, std::uint16_t flags, const DISPPARAMS* params, Variant* result,
                 EXCEPINFO* excepInfo, unsigned* argErr) override {
    if (HRESULT hr = Object::checkApartment(); FAILED(hr)) return hr;
    return invokeByDispid(
        description_, member, flags, params, result, excepInfo, argErr,
        [this](const MemberDescription& described, std::span<const Variant> args, Variant* out,
               CallError* error) { return invokeMember(described, args, out, error); });
  }

 protected:
  // `description` must outlive the object (static data does).
  explicit DispatchObject(const InterfaceDescription& description) : description_(description) {}
  DispatchObject(const InterfaceDescription& description, ModuleLock& module)
      : Object(module), description_(description) {}

  const InterfaceDescription& description() const { return description_; }

  // Runs one member of the description; see MemberCall (invoke.h).
  virtual HRESULT invokeMember(const MemberDescription& member, std::span<const Variant> args,
                               Variant* result, CallError* error) = 0;

 private:
  const InterfaceDescription& description_;
};

}  // namespace pavex::automation
