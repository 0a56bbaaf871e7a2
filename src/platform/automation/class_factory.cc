/*
 * Hands out class factories for a table of server classes and lets them create objects.
 * getClassObject looks up the class id and builds a factory around the entry's create function,
 * which CreateInstance later calls; LockServer raises or lowers the module's count.
 */
#include "pavex/automation/class_factory.h"

#include <cassert>

#include "guard.h"

namespace pavex::automation {

ClassFactory::ClassFactory(ModuleLock& module, CreateFunction create)
    : module_(module), create_(create) {
  assert(create_);
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
  if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return guarded([&] { return create_(iid, object); });
}

HRESULT ClassFactory::LockServer(Lock lock) {
  if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
  if (lock == Lock::kLock) {
    module_.lock();
  } else {
    if (module_.count() == 0) return E_UNEXPECTED;  // an unlock without its lock
    module_.unlock();
  }
  return S_OK;
}

HRESULT getClassObject(const CLSID& clsid, const IID& iid, void** object, ModuleLock& module,
                       std::span<const ServerClass> classes) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ServerClass& serverClass : classes) {
    if (serverClass.clsid != clsid) continue;
    ComPtr<ClassFactory> factory = makeObject<ClassFactory>(module, serverClass.create);
    if (!factory) return E_OUTOFMEMORY;
    // The query gives the caller a reference of its own; the local one goes on return, so a
    // refused interface also frees the factory.
    return factory->QueryInterface(iid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace pavex::automation
