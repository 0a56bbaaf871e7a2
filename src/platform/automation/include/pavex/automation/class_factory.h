// IClassFactory, and the class factory a server library hands out from
// DllGetClassObject.
#pragma once

#include <span>

#include "pavex/automation/com_object.h"
#include "pavex/automation/export.h"
#include "pavex/automation/module_lock.h"
#include "pavex/automation/unknown.h"

namespace pavex::automation {

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory{
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IClassFactory : public IUnknown {
 public:
  using Base = IUnknown;
  static const IID& iid() { return IID_IClassFactory; }

  // Makes a new object and stores its pointer for `iid` in *object.
  // CLASS_E_NOAGGREGATION when outer is not null (aggregation is not
  // supported); E_NOINTERFACE when the object lacks `iid`.
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
  // Keeps the server library loaded (lock) or lets it go again (unlock).
  enum class Lock : bool { kUnlock = false, kLock = true };
  virtual HRESULT LockServer(Lock lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Makes one object of a server's class and queries it for `iid`; what
// CreateInstance calls. It may throw nothing but std::bad_alloc.
using CreateFunction = HRESULT (*)(const IID& iid, void** object);

// One creatable class of a server library.
struct ServerClass {
  CLSID clsid;
  CreateFunction create;
};

// The class factory of one class. CreateInstance runs `create` on the
// factory's thread (RPC_E_WRONG_THREAD elsewhere); LockServer counts in the
// server's module lock.
class PAVEX_AUTOMATION_API ClassFactory final : public ComObject<IClassFactory> {
 public:
  ClassFactory(ModuleLock& module, CreateFunction create);

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
  HRESULT LockServer(Lock lock) override;

 private:
  ModuleLock& module_;
  CreateFunction create_;
};

// The body of a server's DllGetClassObject: a new class factory for `clsid`
// among `classes`, queried for `iid` into *object.
// CLASS_E_CLASSNOTAVAILABLE for a class the server does not have;
// E_POINTER when object is null; E_OUTOFMEMORY.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT getClassObject(const CLSID& clsid, const IID& iid,
                                                          void** object, ModuleLock& module,
                                                          std::span<const ServerClass> classes);

}  // namespace pavex::automation
