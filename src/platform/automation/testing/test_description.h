// A small type library for the tests of type descriptions and Invoke.
#pragma once

#include "pavex/automation/type_library.h"

namespace pavex::automation::fixture {

// The ids rise in the order of kMembers. Recorder switches on them to choose what a call does.
inline constexpr DISPID kGreet = 0x60030000;
inline constexpr DISPID kMix = 0x60030001;
inline constexpr DISPID kFail = 0x60030002;
inline constexpr DISPID kFailQuietly = 0x60030003;
inline constexpr DISPID kCount = 0x60030004;
// Belongs to the one member whose name goes beyond ASCII, which shows whether a lookup ignores
// case there as well.
inline constexpr DISPID kZaehlen = 0x60030005;

// Positions count from 0 and serve as the parameters' ids in name lookups: "name" is 0 and "times"
// is 1.
inline constexpr ParameterDescription kGreetParameters[] = {{u"name", VT_BSTR}, {u"times", VT_I2}};
// Five parameters of five different types. "any" stands last, at position 4, so a lookup can fail
// on an earlier name and still have a later one to find.
inline constexpr ParameterDescription kMixParameters[] = {{u"flag", VT_BOOL},
                                                          {u"count", VT_I4},
                                                          {u"ratio", VT_R8},
                                                          {u"text", VT_BSTR},
                                                          {u"any", VT_VARIANT}};

// Order matters: the type info test expects Greet at index 0 and uses the size of this table as
// the first index out of range.
inline constexpr MemberDescription kMembers[] = {
    {u"Greet", kGreet, kGreetParameters, VT_BSTR, u"name, times times over"},
    {u"Mix", kMix, kMixParameters, VT_VOID, {}},
    {u"Fail", kFail, {}, VT_VOID, {}},
    {u"FailQuietly", kFailQuietly, {}, VT_VOID, {}},
    {u"Count", kCount, {}, VT_I4, {}},
    {u"Z\u00E4hlen", kZaehlen, {}, VT_VOID, {}},
};

// The interface, event and class ids differ only in their last byte (1, 2, 3), so a mix-up shows
// in that byte alone.
inline constexpr IID kGreeterIid{
    0x3E0A9C41, 0x0B7D, 0x4F1E, {0x8C, 0x55, 0x21, 0x90, 0xA4, 0x6B, 0x33, 0x01}};
inline constexpr IID kGreeterEventsIid{
    0x3E0A9C41, 0x0B7D, 0x4F1E, {0x8C, 0x55, 0x21, 0x90, 0xA4, 0x6B, 0x33, 0x02}};
inline constexpr CLSID kGreeterClsid{
    0x3E0A9C41, 0x0B7D, 0x4F1E, {0x8C, 0x55, 0x21, 0x90, 0xA4, 0x6B, 0x33, 0x03}};

inline constexpr InterfaceDescription kGreeterInterface{
    u"_Greeter",
    kGreeterIid,
    InterfaceKind::kDual,
    InterfaceFlags::kHidden | InterfaceFlags::kNonExtensible,
    kMembers,
    u"The greeter"};

inline constexpr ParameterDescription kGreetedParameters[] = {{u"name", VT_BSTR},
                                                              {u"times", VT_I2}};
// Event ids are separate from the member ids above: 1 means Greeted only within kGreeterEvents.
inline constexpr MemberDescription kEventMembers[] = {
    {u"Greeted", 1, kGreetedParameters, VT_VOID, {}}};
inline constexpr InterfaceDescription kGreeterEvents{u"__Greeter",
                                                     kGreeterEventsIid,
                                                     InterfaceKind::kDispatchOnly,
                                                     InterfaceFlags::kHidden,
                                                     kEventMembers,
                                                     {}};

// The first pointer is the default interface and the second the default event source;
// ClassTypeInfo::GetImplementedType chooses between them.
inline constexpr ClassDescription kGreeterClass{
    u"Greeter",         kGreeterClsid,   ClassCreation::kCreatable,
    &kGreeterInterface, &kGreeterEvents, u"Greets"};

}  // namespace pavex::automation::fixture
