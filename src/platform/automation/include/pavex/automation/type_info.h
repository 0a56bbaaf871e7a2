// ITypeInfo, reduced to what a host needs to call by name and to describe
// members: the type's attributes, its members, names to dispatch
// identifiers, documentation, and for a class its default interfaces.
// Type descriptions are read-only and may be used from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pavex/automation/com_ptr.h"
#include "pavex/automation/dispatch.h"
#include "pavex/automation/export.h"
#include "pavex/automation/type_library.h"

namespace pavex::automation {

enum class TypeKind : std::uint8_t {
  kInterface,  // a dispatch or dual interface
  kCoClass,    // a creatable class
};

struct TypeAttr {
  GUID guid;  // the IID or CLSID
  TypeKind kind = TypeKind::kInterface;
  InterfaceKind interfaceKind = InterfaceKind::kDual;  // kInterface only
  InterfaceFlags flags = InterfaceFlags::kNone;        // kInterface only
  std::uint16_t memberCount = 0;                       // kInterface only
};

// Which interface of a class GetImplementedType gives.
enum class ImplementedType : std::uint8_t { kDefault, kDefaultSource };

// {00020401-0000-0000-C000-000000000046}
inline constexpr IID IID_ITypeInfo{
    0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class ITypeInfo : public IUnknown {
 public:
  using Base = IUnknown;
  static const IID& iid() { return IID_ITypeInfo; }

  virtual HRESULT GetTypeAttr(TypeAttr* attr) = 0;
  // The member at `index` (0 .. memberCount - 1), described by a pointer into
  // the static description; TYPE_E_ELEMENTNOTFOUND past the end and for a class.
  virtual HRESULT GetFuncDesc(unsigned index, const MemberDescription** member) = 0;
  // For a class: the type description of its default or default source
  // interface; TYPE_E_ELEMENTNOTFOUND when it has none or this is an interface.
  virtual HRESULT GetImplementedType(ImplementedType which, ITypeInfo** typeInfo) = 0;
  // As IDispatch::GetIDsOfNames; DISP_E_UNKNOWNNAME for a class.
  virtual HRESULT GetIDsOfNames(const std::u16string_view* names, unsigned count, DISPID* ids) = 0;
  // The name and help string of member `member`, or of the type itself for
  // MEMBERID_NIL; either pointer may be null. TYPE_E_ELEMENTNOTFOUND for an
  // unknown member.
  virtual HRESULT GetDocumentation(DISPID member, std::u16string* name,
                                   std::u16string* helpString) = 0;

 protected:
  ~ITypeInfo() = default;
};

// Type descriptions over static descriptions, which must outlive them;
// empty when memory runs out.
PAVEX_AUTOMATION_API ComPtr<ITypeInfo> makeTypeInfo(const InterfaceDescription& interface);
PAVEX_AUTOMATION_API ComPtr<ITypeInfo> makeTypeInfo(const ClassDescription& coclass);

}  // namespace pavex::automation
