// IDispatch: calling an object's members by dispatch identifier, the way a
// late-bound host does, with the argument block of automation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pavex/automation/unknown.h"

namespace pavex::automation {

class ITypeInfo;
class Variant;

// The dispatch identifier of a member (its number in the type information).
using DISPID = std::int32_t;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
// The member identifier that stands for the type itself (GetDocumentation).
inline constexpr DISPID MEMBERID_NIL = -1;

// How Invoke is to call the member; a combination of these bits.
inline constexpr std::uint16_t DISPATCH_METHOD = 0x1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

// The arguments of one call. rgvarg holds cArgs values with the LAST declared
// argument first (rgvarg[cArgs - 1] is the first declared one); the first
// cNamedArgs of them are named by rgdispidNamedArgs. The caller owns both
// arrays for the duration of the call.
struct DISPPARAMS {
  Variant* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  unsigned cArgs = 0;
  unsigned cNamedArgs = 0;
};

// What a member that failed reports to the caller of Invoke, which then
// returns DISP_E_EXCEPTION. `scode` is the member's own failure code.
struct EXCEPINFO {
  std::u16string source;       // who raised it (a programmatic identifier), may be empty
  std::u16string description;  // the error as a person reads it
  HRESULT scode = S_OK;
};

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch{
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IDispatch : public IUnknown {
 public:
  using Base = IUnknown;
  static const IID& iid() { return IID_IDispatch; }

  // Stores in *count the number of type descriptions the object gives (0 or 1).
  virtual HRESULT GetTypeInfoCount(unsigned* count) = 0;
  // The type description of the dispatch interface (index 0), referenced;
  // DISP_E_BADINDEX for another index.
  virtual HRESULT GetTypeInfo(unsigned index, ITypeInfo** typeInfo) = 0;
  // Maps names[0], a member name, and names[1..count-1], names of its
  // parameters, to dispatch identifiers (a parameter's is its declared
  // position from 0). Names compare without regard to case. An unknown name
  // gets DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME; the known
  // ones are still filled in.
  virtual HRESULT GetIDsOfNames(const std::u16string_view* names, unsigned count, DISPID* ids) = 0;
  // Calls member `member` with `params`. `flags` says how (DISPATCH_METHOD
  // for a method). The result goes to *result when result is not null. On
  // DISP_E_EXCEPTION *excepInfo (when not null) tells what the member
  // reported; on DISP_E_TYPEMISMATCH *argErr (when not null) is the index
  // in rgvarg of the argument at fault.
  virtual HRESULT Invoke(DISPID member, std::uint16_t flags, const DISPPARAMS* params,
                         Variant* result, EXCEPINFO* excepInfo, unsigned* argErr) = 0;

 protected:
  ~IDispatch() = default;
};

}  // namespace pavex::automation
