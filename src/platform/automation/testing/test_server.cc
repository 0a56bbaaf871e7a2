// A tiny in-process server for the activation test: the class Adder of the
// type library "PavexTest" 1.1, with a dual interface and one event.
#include <array>
#include <cstdint>
#include <span>

#include "pavex/automation/class_factory.h"
#include "pavex/automation/class_info.h"
#include "pavex/automation/dispatch_object.h"
#include "pavex/automation/event_source.h"
#include "pavex/automation/module_lock.h"
#include "pavex/automation/self_registration.h"

namespace pavex::automation::test_server {

namespace {

constexpr IID kAdderIid{
    0x6C1D3F6A, 0x51E2, 0x4C8B, {0x9A, 0x0E, 0x3B, 0x52, 0x7D, 0x11, 0x60, 0x01}};
constexpr IID kAdderEventsIid{
    0x6C1D3F6A, 0x51E2, 0x4C8B, {0x9A, 0x0E, 0x3B, 0x52, 0x7D, 0x11, 0x60, 0x02}};
constexpr CLSID kAdderClsid{
    0x6C1D3F6A, 0x51E2, 0x4C8B, {0x9A, 0x0E, 0x3B, 0x52, 0x7D, 0x11, 0x60, 0x03}};
constexpr GUID kLibraryId{
    0x6C1D3F6A, 0x51E2, 0x4C8B, {0x9A, 0x0E, 0x3B, 0x52, 0x7D, 0x11, 0x60, 0x04}};

constexpr DISPID kAdd = 0x60030000;
constexpr DISPID kFail = 0x60030001;
// Numbered within the event interface, apart from the two member ids above.
constexpr DISPID kAdded = 1;

constexpr ParameterDescription kAddParameters[] = {{u"a", VT_I4}, {u"b", VT_I4}};
constexpr MemberDescription kAdderMembers[] = {
    {u"Add", kAdd, kAddParameters, VT_I4, u"The sum of a and b; raises Added."},
    {u"Fail", kFail, {}, VT_VOID, u"Always fails."},
};
constexpr ParameterDescription kAddedParameters[] = {{u"sum", VT_I4}};
constexpr MemberDescription kAdderEventMembers[] = {
    {u"Added", kAdded, kAddedParameters, VT_VOID, {}},
};
constexpr InterfaceFlags kHiddenFixed = InterfaceFlags::kHidden | InterfaceFlags::kNonExtensible;
// The order is relied on by index: kClasses takes entry 0 as the default interface and entry 1 as
// the event source, and Adder's constructor passes entry 0 to its base.
constexpr InterfaceDescription kInterfaces[] = {
    {u"_Adder", kAdderIid, InterfaceKind::kDual, kHiddenFixed, kAdderMembers, {}},
    {u"__Adder",
     kAdderEventsIid,
     InterfaceKind::kDispatchOnly,
     kHiddenFixed,
     kAdderEventMembers,
     {}},
};
constexpr ClassDescription kClasses[] = {
    {u"Adder", kAdderClsid, ClassCreation::kCreatable, &kInterfaces[0], &kInterfaces[1], {}},
};
constexpr TypeLibraryDescription kLibrary{u"PavexTest",       kLibraryId, {1, 1},
                                          u"Activation test", kClasses,   kInterfaces};

// Any address inside this library, for the store's library path.
const char kLibraryAnchor = 0;

// Adder objects, DllGetClassObject and DllCanUnloadNow all use this one lock, so the answer about
// unloading rests on the same state that the objects were given. It is built on the first call.
ModuleLock& module() {
  static ModuleLock lock;
  return lock;
}

// The dual interface: the dispatch slots, then the methods in slot order.
class IAdder : public IDispatch {
 public:
  using Base = IDispatch;
  static const IID& iid() { return kAdderIid; }
  // Virtual functions take their slots in the order of declaration, so swapping Add and Fail would
  // break callers that use the interface directly. kAdderMembers lists them in the same order.
  virtual HRESULT Add(std::int32_t a, std::int32_t b, std::int32_t* sum) = 0;
  virtual HRESULT Fail() = 0;

 protected:
  // Protected and not virtual, so that nobody can delete an object through IAdder; its lifetime
  // goes through Release.
  ~IAdder() = default;
};

// Calls arrive by two routes: directly through the IAdder slots, or by id through invokeMember,
// which unpacks the Variants and then calls the same Add or Fail. Both routes therefore share the
// apartment check and the event.
class Adder final : public DispatchObject<IAdder, IConnectionPointContainer, IProvideClassInfo2> {
 public:
  // The class inherits IUnknown through several interfaces, so a direct cast would be ambiguous;
  // going through IAdder picks one of them.
  Adder()
      : DispatchObject(kInterfaces[0], module()),
        events_(*static_cast<IUnknown*>(static_cast<IAdder*>(this)), kAdderEventsIid) {}

  HRESULT Add(std::int32_t a, std::int32_t b, std::int32_t* sum) override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    if (!sum) return E_POINTER;
    *sum = a + b;
    // The sum is stored before the event goes out: Add(2, 3) sets 5 and then raises Added with 5.
    // The result is that of fire, so on a failure there the caller still finds the sum filled in.
    return events_.fire(kAdded, {Variant(*sum)});
  }
  HRESULT Fail() override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    return E_NOTIMPL;
  }

  // Enumeration is not offered; a client gets the connection point by asking FindConnectionPoint
  // for the event interface's id.
  HRESULT EnumConnectionPoints(IUnknown** enumerator) override {
    if (enumerator) *enumerator = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    if (!point) return E_POINTER;
    *point = nullptr;
    // The pointer is already null here, so a caller that asks for another interface is not left
    // with a stale one.
    if (iid != events_.eventIid()) return CONNECT_E_NOCONNECTION;
    // The reference added here belongs to the caller, who has to release it.
    events_.AddRef();
    *point = &events_;
    return S_OK;
  }
  HRESULT GetClassInfo(ITypeInfo** typeInfo) override {
    return provideClassInfo(kClasses[0], typeInfo);
  }
  HRESULT GetGUID(std::uint32_t kind, GUID* guid) override {
    return provideGuid(kClasses[0], kind, guid);
  }

 private:
  HRESULT invokeMember(const MemberDescription& member, std::span<const Variant> args,
                       Variant* result, CallError* error) override {
    switch (member.id) {
      case kAdd: {
        std::int32_t sum = 0;
        // If Add returns before storing a sum, the 0 above goes into the result, so the result
        // holds an I4 even on failure.
        const HRESULT hr = Add(args[0].i4(), args[1].i4(), &sum);
        *result = Variant(sum);
        return hr;
      }
      case kFail:
        // The error texts exist only on this route; a direct call to Fail returns the bare
        // E_NOTIMPL.
        error->source = u"PavexTest.Adder";
        error->description = u"Adder refuses";
        return Fail();
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  ConnectionPoint events_;
};

// QueryInterface takes the caller's own reference. The local ComPtr drops its reference on return,
// so an object that lacks the requested interface is destroyed here.
HRESULT createAdder(const IID& iid, void** object) {
  ComPtr<Adder> adder = makeObject<Adder>();
  if (!adder) return E_OUTOFMEMORY;
  return adder->QueryInterface(iid, object);
}

constexpr ServerClass kServerClasses[] = {{kAdderClsid, createAdder}};

}  // namespace

}  // namespace pavex::automation::test_server

using namespace pavex::automation;

// C linkage keeps the exported name unmangled, so that a host can look it up by name.
extern "C" PAVEX_SERVER_EXPORT HRESULT DllGetClassObject(const GUID& clsid, const GUID& iid,
                                                         void** object) {
  return getClassObject(clsid, iid, object, test_server::module(), test_server::kServerClasses);
}

extern "C" PAVEX_SERVER_EXPORT HRESULT DllCanUnloadNow() {
  return test_server::module().canUnloadNow();
}

extern "C" PAVEX_SERVER_EXPORT HRESULT DllRegisterServer() {
  return registerTypeLibrary(test_server::kLibrary, &test_server::kLibraryAnchor);
}

// Unlike registration, this needs no address inside the library, only the description.
extern "C" PAVEX_SERVER_EXPORT HRESULT DllUnregisterServer() {
  return unregisterTypeLibrary(test_server::kLibrary);
}
