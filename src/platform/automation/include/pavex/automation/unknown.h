// IUnknown: the root of every interface, with its fixed identifier.
//
// Interfaces are abstract classes whose virtual functions come in the slot
// order of their Windows counterparts. Each names its identifier with
// `static const GUID& iid()` and its base interface with `using Base`, which
// lets QueryInterface answer for the bases too (see com_object.h).
// Nobody deletes an object through an interface: Release does, so the
// destructors of the interfaces are protected and not virtual.
#pragma once

#include <cstdint>

#include "pavex/automation/guid.h"
#include "pavex/automation/hresult.h"

namespace pavex::automation {

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
 public:
  using Base = void;
  static const IID& iid() { return IID_IUnknown; }

  // Stores in *object the object's pointer for interface `iid`, with a
  // reference added, and returns S_OK; E_NOINTERFACE (and nullptr) when the
  // object does not have it; E_POINTER when object is null. Asking for
  // IID_IUnknown always gives the same pointer for one object.
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  // Add and drop a reference; they return the new count, for diagnostics
  // only. The object is destroyed when Release drops the last one.
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

}  // namespace pavex::automation
