// The four exports of the component library, as an in-process server has them.
#include <new>

#include "component/automation/type_library.h"
#include "component/automation/vorn_search_object.h"
#include "pavex/automation/class_factory.h"
#include "pavex/automation/self_registration.h"

namespace pavex::component {
namespace {

// The one lock that objects, class lookup and DllCanUnloadNow share; a second one would split the
// count that decides about unloading. It is constructed on first use.
automation::ModuleLock& moduleLock() {
  static automation::ModuleLock lock;
  return lock;
}

// The local pointer holds its own reference and QueryInterface adds the caller's. When the
// interface is not supported, the local one is the last and the new object goes away on return.
HRESULT createVornSearch(const IID& iid, void** object) {
  automation::ComPtr<VornSearchObject> instance =
      automation::makeObject<VornSearchObject>(moduleLock());
  if (!instance) return automation::E_OUTOFMEMORY;
  return instance->QueryInterface(iid, object);
}

// Pairs each class id with its creator; a further class needs an entry here to be found by
// DllGetClassObject.
const automation::ServerClass kServerClasses[] = {{CLSID_TeskCLS_VornSearch, &createVornSearch}};

}  // namespace
}  // namespace pavex::component

using pavex::automation::HRESULT;

extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(const pavex::GUID& clsid,
                                                                    const pavex::GUID& iid,
                                                                    void** out) {
  using namespace pavex::component;
  // A failed allocation becomes a result code, since a C++ exception must not cross this C
  // interface.
  try {
    return pavex::automation::getClassObject(clsid, iid, out, moduleLock(), kServerClasses);
  } catch (const std::bad_alloc&) {
    return pavex::automation::E_OUTOFMEMORY;
  }
}

extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() {
  return pavex::component::moduleLock().canUnloadNow();
}

extern "C" [[gnu::visibility("default")]] HRESULT DllRegisterServer() {
  try {
    // The function passes its own address, which lies inside this library.
    return pavex::automation::registerTypeLibrary(
        pavex::component::kPavexTypeLibrary, reinterpret_cast<const void*>(&DllRegisterServer));
  } catch (const std::bad_alloc&) {
    return pavex::automation::E_OUTOFMEMORY;
  }
}

extern "C" [[gnu::visibility("default")]] HRESULT DllUnregisterServer() {
  try {
    return pavex::automation::unregisterTypeLibrary(pavex::component::kPavexTypeLibrary);
  } catch (const std::bad_alloc&) {
    return pavex::automation::E_OUTOFMEMORY;
  }
}
