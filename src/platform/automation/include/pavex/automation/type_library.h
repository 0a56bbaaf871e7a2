// The static description of a type library: its classes, their interfaces
// and the members of those, as a server's type library resource would hold
// them. A server writes these as constant data; they must outlive every
// type description and object made from them (static storage does).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pavex/automation/dispatch.h"
#include "pavex/automation/guid.h"
#include "pavex/automation/variant.h"

namespace pavex::automation {

struct ParameterDescription {
  std::u16string_view name;
  VARTYPE type;  // a value kind, or VT_VARIANT for any value
};

// A method of a dispatch interface.
struct MemberDescription {
  std::u16string_view name;
  DISPID id;
  std::span<const ParameterDescription> parameters;  // in declared order
  VARTYPE result;                                    // VT_VOID: none
  std::u16string_view helpString;
};

enum class InterfaceKind : std::uint8_t {
  kDual,          // a vtable interface derived from IDispatch, callable both ways
  kDispatchOnly,  // reached through IDispatch::Invoke only (an event interface)
};

// Attributes of an interface; combine with |.
enum class InterfaceFlags : std::uint8_t {
  kNone = 0,
  kHidden = 1 << 0,         // not shown to a person browsing the library
  kNonExtensible = 1 << 1,  // no members beyond those described
  kOleAutomation = 1 << 2,  // only automation types in its members
};
constexpr InterfaceFlags operator|(InterfaceFlags a, InterfaceFlags b) {
  return static_cast<InterfaceFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool hasFlag(InterfaceFlags flags, InterfaceFlags flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

struct InterfaceDescription {
  std::u16string_view name;
  IID iid;
  InterfaceKind kind;
  InterfaceFlags flags;
  std::span<const MemberDescription> members;  // dual: in vtable slot order
  std::u16string_view helpString;
};

enum class ClassCreation : std::uint8_t {
  kCreatable,     // any client may create it through the class factory
  kNotCreatable,  // only handed out by other objects
};

struct ClassDescription {
  std::u16string_view name;
  CLSID clsid;
  ClassCreation creation;
  const InterfaceDescription* defaultInterface;
  const InterfaceDescription* defaultSource;  // the event interface; nullptr: none
  std::u16string_view helpString;
};

struct TypeLibraryVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  friend constexpr bool operator==(const TypeLibraryVersion&, const TypeLibraryVersion&) = default;
};

struct TypeLibraryDescription {
  std::u16string_view name;  // also the first part of each class's ProgID
  GUID id;
  TypeLibraryVersion version;
  std::u16string_view helpString;
  std::span<const ClassDescription> classes;
  std::span<const InterfaceDescription> interfaces;
};

// The member with dispatch identifier `id`, or nullptr.
PAVEX_AUTOMATION_API const MemberDescription* findMember(const InterfaceDescription& interface,
                                                         DISPID id);

// GetIDsOfNames over a description: names[0] a member, the rest its
// parameters; case-insensitive (simple Unicode case mapping). Unknown names
// get DISPID_UNKNOWN and the result is DISP_E_UNKNOWNNAME. E_INVALIDARG when
// count is 0.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT idsOfNames(const InterfaceDescription& interface,
                                                      const std::u16string_view* names,
                                                      unsigned count, DISPID* ids);

}  // namespace pavex::automation
