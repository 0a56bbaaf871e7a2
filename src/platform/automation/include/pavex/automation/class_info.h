// IProvideClassInfo(2): how a client learns an object's class and the event
// interface to subscribe to without knowing the class beforehand.
#pragma once

#include <cstdint>

#include "pavex/automation/export.h"
#include "pavex/automation/type_info.h"
#include "pavex/automation/type_library.h"
#include "pavex/automation/unknown.h"

namespace pavex::automation {

// {B196B283-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IProvideClassInfo{
    0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}
inline constexpr IID IID_IProvideClassInfo2{
    0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

// What GetGUID is asked for.
inline constexpr std::uint32_t GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

class IProvideClassInfo : public IUnknown {
 public:
  using Base = IUnknown;
  static const IID& iid() { return IID_IProvideClassInfo; }

  // The type description of the object's class (TypeKind::kCoClass), referenced.
  virtual HRESULT GetClassInfo(ITypeInfo** typeInfo) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

class IProvideClassInfo2 : public IProvideClassInfo {
 public:
  using Base = IProvideClassInfo;
  static const IID& iid() { return IID_IProvideClassInfo2; }

  // For GUIDKIND_DEFAULT_SOURCE_DISP_IID: the IID of the class's default
  // event interface; E_INVALIDARG for another kind or a class without events.
  virtual HRESULT GetGUID(std::uint32_t kind, GUID* guid) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

// The bodies of a server class's IProvideClassInfo2 members, from its
// description (which must outlive the type description).
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT provideClassInfo(const ClassDescription& coclass,
                                                            ITypeInfo** typeInfo);
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT provideGuid(const ClassDescription& coclass,
                                                       std::uint32_t kind, GUID* guid);

}  // namespace pavex::automation
