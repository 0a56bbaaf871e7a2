/*
 * Describes the component's class, its two interfaces and their members as constant tables, which
 * the exports register as a type library. Parameter lists feed the member tables, those feed the
 * interfaces, and the class and library descriptions tie them together. The definitions must stay
 * in this order, because later ones copy or point to earlier ones. Names, ids and types here are
 * what clients bind to, so they have to agree with the object that implements them.
 */
#include "component/automation/type_library.h"

#include <array>

#include "pavex/pavex.h"

namespace pavex::component {
namespace {

using automation::ClassCreation;
using automation::ClassDescription;
using automation::InterfaceDescription;
using automation::InterfaceFlags;
using automation::InterfaceKind;
using automation::MemberDescription;
using automation::ParameterDescription;
using automation::VT_BOOL;
using automation::VT_BSTR;
using automation::VT_I4;
using automation::VT_VOID;

constexpr ParameterDescription kAddChooseItemParams[] = {{u"strMainTableName", VT_BSTR},
                                                         {u"strSystemDescription", VT_BSTR}};
constexpr ParameterDescription kRemoveParams[] = {{u"strMainTableName", VT_BSTR}};
// Shared by SearchInResult and SearchSystem, so a change here alters both signatures.
constexpr ParameterDescription kPhraseParams[] = {{u"txtSearchInfo", VT_BSTR}};
// VT_I4 is a signed 32-bit integer, so the connection handle has to fit in that.
constexpr ParameterDescription kInitParams[] = {{u"lngHdbc", VT_I4}};

// In vtable slot order, after the seven slots of IDispatch.
constexpr MemberDescription kMethods[] = {
    {u"AddChooseItem", DISPID_AddChooseItem, kAddChooseItemParams, VT_I4,
     u"Registers a system by its main table name and description"},
    {u"remvoeChooseItem", DISPID_remvoeChooseItem, kRemoveParams, VT_I4,
     u"Removes a registered system"},
    {u"FieldsSet", DISPID_FieldsSet, {}, VT_VOID, u"Shows the field-selection dialog"},
    {u"SearchInResult", DISPID_SearchInResult, kPhraseParams, VT_VOID,
     u"Narrows the last result by a second phrase"},
    {u"SearchSystem", DISPID_SearchSystem, kPhraseParams, VT_VOID,
     u"Searches every registered system"},
    {u"Init", DISPID_Init, kInitParams, VT_VOID, u"Binds the instance to a connection"},
    {u"cancelSearching", DISPID_cancelSearching, {}, VT_VOID, u"Stops a running search"},
};

// Shared by LoadingFields and LoadingSelectedFields; kTableParams likewise serves both LoadFinish
// events.
constexpr ParameterDescription kTableDescriptionParams[] = {{u"MainTableName", VT_BSTR},
                                                            {u"fldDescription", VT_BSTR}};
constexpr ParameterDescription kTableParams[] = {{u"MainTableName", VT_BSTR}};
// The description comes first here, the reverse of AddChooseItem. Both are strings, so no type
// check would catch a swap.
constexpr ParameterDescription kStartParams[] = {{u"SystemDescript", VT_BSTR},
                                                 {u"MainTableName", VT_BSTR}};
constexpr ParameterDescription kSearchInfoParams[] = {{u"newRecord", VT_BOOL},
                                                      {u"FieldName", VT_BSTR},
                                                      {u"fldDescription", VT_BSTR},
                                                      {u"FieldValue", VT_BSTR}};

// Sinks tell events apart by their DISPID and receive the arguments by position, so the order
// inside each parameter list matters more than the order of these rows.
constexpr MemberDescription kEvents[] = {
    {u"LoadingFields", DISPID_LoadingFields, kTableDescriptionParams, VT_VOID, {}},
    {u"LoadFinishFields", DISPID_LoadFinishFields, kTableParams, VT_VOID, {}},
    {u"LoadFinishSelectedFields", DISPID_LoadFinishSelectedFields, kTableParams, VT_VOID, {}},
    {u"LoadingSelectedFields", DISPID_LoadingSelectedFields, kTableDescriptionParams, VT_VOID, {}},
    {u"StartSearchMainTable", DISPID_StartSearchMainTable, kStartParams, VT_VOID, {}},
    {u"SearchInfo", DISPID_SearchInfo, kSearchInfoParams, VT_VOID, {}},
};

}  // namespace

// Dual: callers use either the vtable or IDispatch. Counting from 0, AddChooseItem is slot 7 and
// cancelSearching slot 13, so a method inserted between them would shift the later slots and break
// compiled clients.
const InterfaceDescription kVornSearchInterface{
    u"_TeskCLS_VornSearch",
    IID__TeskCLS_VornSearch,
    InterfaceKind::kDual,
    InterfaceFlags::kHidden | InterfaceFlags::kNonExtensible | InterfaceFlags::kOleAutomation,
    kMethods,
    {}};

// Dispatch only: the component calls the client's sink through Invoke, so these members have no
// vtable slots of their own.
const InterfaceDescription kVornSearchEventInterface{
    u"__TeskCLS_VornSearch",
    DIID___TeskCLS_VornSearch,
    InterfaceKind::kDispatchOnly,
    InterfaceFlags::kHidden | InterfaceFlags::kNonExtensible,
    kEvents,
    {}};

// Names the incoming interface first and the event interface second.
const ClassDescription kVornSearchClass{u"TeskCLS_VornSearch",      CLSID_TeskCLS_VornSearch,
                                        ClassCreation::kCreatable,  &kVornSearchInterface,
                                        &kVornSearchEventInterface, u"Cross-system search"};

namespace {
// These arrays hold copies, while the class points to the original interface descriptions.
// Interfaces should therefore be matched by their ids, not by address.
const ClassDescription kClasses[] = {kVornSearchClass};
const InterfaceDescription kInterfaces[] = {kVornSearchInterface, kVornSearchEventInterface};
}  // namespace

const automation::TypeLibraryDescription kPavexTypeLibrary{
    u"Pavex", LIBID_Pavex, {kPavexVersionMajor, kPavexVersionMinor}, u"Pavex search component",
    kClasses, kInterfaces};

}  // namespace pavex::component
