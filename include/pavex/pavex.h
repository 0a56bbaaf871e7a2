// Pavex: the interfaces of the search component TeskCLS_VornSearch.
//
// The class is created by its programmatic identifier "Pavex.TeskCLS_VornSearch"
// (automation::createInstance) or through the component library's
// DllGetClassObject. A late-bound host calls it through IDispatch by the
// names and dispatch identifiers below; a C++ host binds early to
// _TeskCLS_VornSearch. Events go to every sink advised on the connection
// point of __TeskCLS_VornSearch (IConnectionPointContainer).
//
// Every call runs on the thread that created the instance (others get
// RPC_E_WRONG_THREAD); events are raised synchronously on it, and the
// instance stays alive for as long as one of its own methods runs, even if
// an event handler releases the host's last reference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pavex/automation/dispatch.h"
#include "pavex/automation/guid.h"
#include "pavex/automation/hresult.h"
#include "pavex/automation/unknown.h"

namespace pavex {

using automation::CLSID;
using automation::DISPID;
using automation::GUID;
using automation::HRESULT;
using automation::IID;

// Type library "Pavex", version 1.1.
// {3E614FF4-C249-507F-A844-E3FBB751C7B8}
inline constexpr GUID LIBID_Pavex{
    0x3E614FF4, 0xC249, 0x507F, {0xA8, 0x44, 0xE3, 0xFB, 0xB7, 0x51, 0xC7, 0xB8}};
inline constexpr std::uint16_t kPavexVersionMajor = 1;
inline constexpr std::uint16_t kPavexVersionMinor = 1;
// {3AEB267F-B590-5E4A-9CE5-7EDA680F2027}
inline constexpr CLSID CLSID_TeskCLS_VornSearch{
    0x3AEB267F, 0xB590, 0x5E4A, {0x9C, 0xE5, 0x7E, 0xDA, 0x68, 0x0F, 0x20, 0x27}};
// {44621A3E-723D-5EB0-A08C-A68A80D4EED2}
inline constexpr IID IID__TeskCLS_VornSearch{
    0x44621A3E, 0x723D, 0x5EB0, {0xA0, 0x8C, 0xA6, 0x8A, 0x80, 0xD4, 0xEE, 0xD2}};
// {EF74F4A3-F143-5915-B290-2E06BE14CD03}
inline constexpr IID DIID___TeskCLS_VornSearch{
    0xEF74F4A3, 0xF143, 0x5915, {0xB2, 0x90, 0x2E, 0x06, 0xBE, 0x14, 0xCD, 0x03}};
inline constexpr char16_t kProgId_TeskCLS_VornSearch[] = u"Pavex.TeskCLS_VornSearch";

// Dispatch identifiers of the methods.
inline constexpr DISPID DISPID_AddChooseItem = 0x60030000;
inline constexpr DISPID DISPID_remvoeChooseItem = 0x60030001;
inline constexpr DISPID DISPID_FieldsSet = 0x60030002;
inline constexpr DISPID DISPID_SearchInResult = 0x60030003;
inline constexpr DISPID DISPID_SearchSystem = 0x60030004;
inline constexpr DISPID DISPID_Init = 0x60030008;
inline constexpr DISPID DISPID_cancelSearching = 0x60030009;

// Dispatch identifiers of the events, with their arguments in declared order.
inline constexpr DISPID DISPID_LoadingFields = 1;             // MainTableName, fldDescription
inline constexpr DISPID DISPID_LoadFinishFields = 2;          // MainTableName
inline constexpr DISPID DISPID_LoadFinishSelectedFields = 3;  // MainTableName
inline constexpr DISPID DISPID_LoadingSelectedFields = 4;     // MainTableName, fldDescription
inline constexpr DISPID DISPID_StartSearchMainTable = 5;      // SystemDescript, MainTableName
// newRecord (VT_BOOL, true = -1), FieldName, fldDescription, FieldValue
inline constexpr DISPID DISPID_SearchInfo = 6;

// The dual interface. A failure is an error HRESULT; through IDispatch it
// arrives as DISP_E_EXCEPTION with its description.
class _TeskCLS_VornSearch : public automation::IDispatch {
 public:
  using Base = automation::IDispatch;
  static const IID& iid() { return IID__TeskCLS_VornSearch; }

  // Registers a system: *result 0 registered, 1 already registered (main
  // table names compare in upper case), 2 no room for another tab row.
  virtual HRESULT AddChooseItem(std::u16string_view strMainTableName,
                                std::u16string_view strSystemDescription, std::int32_t* result) = 0;
  // Removes a system: *result 0 removed, 1 no such system.
  virtual HRESULT remvoeChooseItem(std::u16string_view strMainTableName, std::int32_t* result) = 0;
  // Shows the field-selection dialog modally; returns when it closes.
  virtual HRESULT FieldsSet() = 0;
  // Keeps the records of the last result that contain the phrase, and
  // reports them again.
  virtual HRESULT SearchInResult(std::u16string_view txtSearchInfo) = 0;
  // Searches every registered system for the phrase, reporting each value
  // found; never fails for what the database does.
  virtual HRESULT SearchSystem(std::u16string_view txtSearchInfo) = 0;
  // Binds the instance to the host's connection; must come first.
  virtual HRESULT Init(std::int32_t lngHdbc) = 0;
  // Stops a running search (closes its progress window); nothing otherwise.
  virtual HRESULT cancelSearching() = 0;

 protected:
  ~_TeskCLS_VornSearch() = default;
};

// Looking inside an instance, for hosts that show or test its state.
// {E8C467EA-FD75-5998-8D0F-046FD002D5D0}
inline constexpr IID IID_IVornSearchInspect{
    0xE8C467EA, 0xFD75, 0x5998, {0x8D, 0x0F, 0x04, 0x6F, 0xD0, 0x02, 0xD5, 0xD0}};

class IVornSearchInspect : public automation::IUnknown {
 public:
  using Base = automation::IUnknown;
  static const IID& iid() { return IID_IVornSearchInspect; }

  // Stores in *json (UTF-8) the state named by `what`: "instance",
  // "frmSet", "results" or "frmState"; E_INVALIDARG for another name.
  virtual HRESULT Inspect(std::string_view what, std::string* json) = 0;

 protected:
  ~IVornSearchInspect() = default;
};

// How far the last search got with each system, for hosts that must not
// show an incomplete result as complete. The events say what a search found;
// this says whether that is all there is. SearchSystem itself never fails
// for what the database does, and its events and library calls stay the
// same whatever the outcome. Obtained from an instance by QueryInterface.
// {0CEEC1AE-11AF-41AF-950D-44ABA7BF4C6B}
inline constexpr IID IID_IVornSearchOutcome{
    0x0CEEC1AE, 0x11AF, 0x41AF, {0x95, 0x0D, 0x44, 0xAB, 0xA7, 0xBF, 0x4C, 0x6B}};

// How the search of one system ended. Every value but kComplete means that
// the system may hold matching values that the search did not report.
enum class SystemSearchEnd : std::int32_t {
  // Its statement ran and every row was read; or no field is chosen for it,
  // so there was nothing to search.
  kComplete = 0,
  // Not queried: its table or a chosen column has a name that is not a
  // plain identifier (ASCII letters, digits, underscores).
  kUnsafeName = 1,
  // Its chosen fields could not be read from the settings table or the
  // catalog.
  kFieldsUnreadable = 2,
  // Its statement could not be built (a phrase without words, no searchable
  // field chosen) or the database refused it (a dropped table, a renamed
  // column, a statement too large).
  kStatementFailed = 3,
  // A row or a value could not be read (a damaged database); the values
  // before it were reported.
  kFetchFailed = 4,
  // The connection to the database was lost (the server ended the session).
  kConnectionLost = 5,
  // The search was stopped (cancelSearching, the progress window's cancel)
  // before this system was finished.
  kStopped = 6,
  // The search ended at another system (see its entry) before reaching this
  // one, or the system was removed while it was searched.
  kNotSearched = 7,
};

// A stable word for each end, for messages and machine-readable output:
// "complete", "unsafe-name", "fields-unreadable", "statement-failed",
// "fetch-failed", "connection-lost", "stopped", "not-searched".
constexpr std::string_view systemSearchEndName(SystemSearchEnd end) {
  switch (end) {
    case SystemSearchEnd::kComplete:
      return "complete";
    case SystemSearchEnd::kUnsafeName:
      return "unsafe-name";
    case SystemSearchEnd::kFieldsUnreadable:
      return "fields-unreadable";
    case SystemSearchEnd::kStatementFailed:
      return "statement-failed";
    case SystemSearchEnd::kFetchFailed:
      return "fetch-failed";
    case SystemSearchEnd::kConnectionLost:
      return "connection-lost";
    case SystemSearchEnd::kStopped:
      return "stopped";
    case SystemSearchEnd::kNotSearched:
      return "not-searched";
  }
  return "unknown";
}

// The outcome of one system in a search.
struct SystemSearchOutcome {
  std::u16string mainTableName;      // the system's key: its main table, upper case
  std::u16string systemDescription;  // as registered with AddChooseItem
  SystemSearchEnd end = SystemSearchEnd::kComplete;
  // Why it is not complete, as a person reads it (the database's own reason
  // where there is one); "" for kComplete.
  std::u16string reason;
};

class IVornSearchOutcome : public automation::IUnknown {
 public:
  using Base = automation::IUnknown;
  static const IID& iid() { return IID_IVornSearchOutcome; }

  // Stores in *systems the outcome of the last SearchSystem that has
  // returned on this instance: one entry per system, those the search met
  // in the order it met them, then those registered at its end that it did
  // not reach. Empty before the first search, and after a search with no
  // system registered. A search still running (this called from one of its
  // event handlers) is not in it yet. E_POINTER when systems is null.
  virtual HRESULT LastSearchOutcome(std::vector<SystemSearchOutcome>* systems) = 0;

 protected:
  ~IVornSearchOutcome() = default;
};

// Whether every system of an outcome is complete.
inline bool isComplete(const std::vector<SystemSearchOutcome>& systems) {
  for (const SystemSearchOutcome& system : systems) {
    if (system.end != SystemSearchEnd::kComplete) return false;
  }
  return true;
}

}  // namespace pavex

// The four exports of the component library, as an in-process server has
// them. A host bound early may take the class factory from DllGetClassObject
// directly; DllRegisterServer records the library in the registration store
// under "Pavex.TeskCLS_VornSearch" (what `pavex register` does).
extern "C" {
pavex::HRESULT DllGetClassObject(const pavex::GUID& clsid, const pavex::GUID& iid, void** out);
pavex::HRESULT DllCanUnloadNow();
pavex::HRESULT DllRegisterServer();
pavex::HRESULT DllUnregisterServer();
}
