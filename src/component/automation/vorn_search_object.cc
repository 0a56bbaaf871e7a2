/*
 * Carries a host's calls into the search core and the core's events out to the advised sinks. A
 * method comes in early bound or through invokeMember, and both ways run the core inside call(),
 * which checks the thread, holds a reference, counts the running method and turns the outcome into
 * an HRESULT. While a search runs, the core calls back into the event methods, which fire argument
 * arrays at events_. SearchInfo events reuse argument slots kept on the object, with
 * raisingSearchInfo_ telling an event raised inside another to use arguments of its own.
 */
#include "component/automation/vorn_search_object.h"

#include <cstring>
#include <new>

#include "component/automation/type_library.h"
#include "component/inspect.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/variant.h"
#include "pavex/text/text.h"

namespace pavex::component {

using automation::ComPtr;
using automation::Variant;

// Only the low 16 bits of the code survive, so that a large code can't spill into the facility or
// the failure bit: code 7 gives 0x800A0007.
HRESULT hresultFromStatus(const Status& status) {
  if (status.isOk()) return automation::S_OK;
  const auto number = static_cast<std::uint32_t>(status.code()) & 0xFFFFu;
  return automation::hresultFromBits(0x800A0000u | number);
}

// The casts reach IUnknown by way of one named interface, because the object implements several.
// The core takes the object as its receiver of events and is built last, when events_ already
// stands.
VornSearchObject::VornSearchObject(automation::ModuleLock& module)
    : DispatchObject(kVornSearchInterface, module),
      events_(*static_cast<automation::IUnknown*>(static_cast<_TeskCLS_VornSearch*>(this)),
              DIID___TeskCLS_VornSearch),
      core_(*this) {}

VornSearchObject::~VornSearchObject() = default;

// Fills *error only for a failed status of the core; a call from the wrong thread or one that runs
// out of memory leaves it as it was. The method's Status decides the HRESULT, so a core method
// must report failure through it.
template <typename Method>
HRESULT VornSearchObject::call(Method&& method, automation::CallError* error) {
  if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
  // A host may drop its last reference from inside an event handler; the
  // instance lives on until its own method has returned.
  ComPtr<VornSearchObject> keepAlive(this);
  ++callsRunning_;
  // Declared after keepAlive and so destroyed before it: the count goes down while the object is
  // sure to exist, even if keepAlive then releases the last reference. A counter rather than a
  // flag, since a handler may call another method while the first still runs.
  struct Done {
    int& calls;
    ~Done() { --calls; }
  } done{callsRunning_};
  try {
    const Status status = method();
    // Early-bound callers pass no error and get the HRESULT alone.
    if (!status.isOk() && error) {
      error->source = kProgId_TeskCLS_VornSearch;
      error->description = text::fromUtf8(status.message());
    }
    return hresultFromStatus(status);
  } catch (const std::bad_alloc&) {
    return automation::E_OUTOFMEMORY;
  }
}

HRESULT VornSearchObject::AddChooseItem(std::u16string_view strMainTableName,
                                        std::u16string_view strSystemDescription,
                                        std::int32_t* result) {
  if (!result) return automation::E_POINTER;
  // The views become strings inside the lambda, so a failed allocation is caught by call() and
  // returned as E_OUTOFMEMORY.
  return call([&] {
    return core_.AddChooseItem(std::u16string(strMainTableName),
                               std::u16string(strSystemDescription), result);
  });
}

HRESULT VornSearchObject::remvoeChooseItem(std::u16string_view strMainTableName,
                                           std::int32_t* result) {
  if (!result) return automation::E_POINTER;
  return call([&] { return core_.remvoeChooseItem(std::u16string(strMainTableName), result); });
}

HRESULT VornSearchObject::FieldsSet() {
  return call([&] { return core_.FieldsSet(); });
}

HRESULT VornSearchObject::SearchInResult(std::u16string_view txtSearchInfo) {
  return call([&] { return core_.SearchInResult(std::u16string(txtSearchInfo)); });
}

HRESULT VornSearchObject::SearchSystem(std::u16string_view txtSearchInfo) {
  return call([&] { return core_.SearchSystem(std::u16string(txtSearchInfo)); });
}

HRESULT VornSearchObject::Init(std::int32_t lngHdbc) {
  return call([&] { return core_.Init(lngHdbc); });
}

HRESULT VornSearchObject::cancelSearching() {
  return call([&] { return core_.cancelSearching(); });
}

// Here args stand in declared order, unlike the reversed arrays of the events, and are read
// without checking, so their number and types must already fit the member. A new method needs a
// case here as well as its early-bound twin, or late-bound hosts get DISP_E_MEMBERNOTFOUND.
HRESULT VornSearchObject::invokeMember(const automation::MemberDescription& member,
                                       std::span<const Variant> args, Variant* result,
                                       automation::CallError* error) {
  std::int32_t number = 0;
  switch (member.id) {
    case DISPID_AddChooseItem: {
      const std::u16string table = args[0].bstr(), description = args[1].bstr();
      const HRESULT hr =
          call([&] { return core_.AddChooseItem(table, description, &number); }, error);
      // The number goes out only on success; after a failure *result keeps what the caller had in
      // it.
      if (automation::SUCCEEDED(hr)) *result = Variant(number);
      return hr;
    }
    case DISPID_remvoeChooseItem: {
      const std::u16string table = args[0].bstr();
      const HRESULT hr = call([&] { return core_.remvoeChooseItem(table, &number); }, error);
      if (automation::SUCCEEDED(hr)) *result = Variant(number);
      return hr;
    }
    case DISPID_FieldsSet:
      return call([&] { return core_.FieldsSet(); }, error);
    case DISPID_SearchInResult: {
      const std::u16string phrase = args[0].bstr();
      return call([&] { return core_.SearchInResult(phrase); }, error);
    }
    case DISPID_SearchSystem: {
      const std::u16string phrase = args[0].bstr();
      return call([&] { return core_.SearchSystem(phrase); }, error);
    }
    case DISPID_Init: {
      const std::int32_t hdbc = args[0].i4();
      return call([&] { return core_.Init(hdbc); }, error);
    }
    case DISPID_cancelSearching:
      return call([&] { return core_.cancelSearching(); }, error);
    default:
      return automation::DISP_E_MEMBERNOTFOUND;
  }
}

// Hosts reach the one point through FindConnectionPoint. The out pointer is cleared all the same,
// so that no stale pointer is left to be released.
HRESULT VornSearchObject::EnumConnectionPoints(automation::IUnknown** enumerator) {
  if (enumerator) *enumerator = nullptr;
  return automation::E_NOTIMPL;
}

HRESULT VornSearchObject::FindConnectionPoint(const IID& iid,
                                              automation::IConnectionPoint** point) {
  if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
  if (!point) return automation::E_POINTER;
  *point = nullptr;
  // *point is already null here, so a refused identifier hands out nothing.
  if (iid != DIID___TeskCLS_VornSearch) return automation::CONNECT_E_NOCONNECTION;
  // The reference belongs to the caller, who has to release it.
  events_.AddRef();
  *point = &events_;
  return automation::S_OK;
}

HRESULT VornSearchObject::GetClassInfo(automation::ITypeInfo** typeInfo) {
  if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
  return automation::provideClassInfo(kVornSearchClass, typeInfo);
}

HRESULT VornSearchObject::GetGUID(std::uint32_t kind, GUID* guid) {
  if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
  return automation::provideGuid(kVornSearchClass, kind, guid);
}

// *json is assigned only once the whole text is there. A name that inspect() has no answer for
// ends as E_INVALIDARG, with *json untouched.
HRESULT VornSearchObject::Inspect(std::string_view what, std::string* json) {
  if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
  if (!json) return automation::E_POINTER;
  try {
    std::optional<std::string> state = inspect(core_, what);
    if (!state) return automation::E_INVALIDARG;
    *json = std::move(*state);
    return automation::S_OK;
  } catch (const std::bad_alloc&) {
    return automation::E_OUTOFMEMORY;
  }
}

namespace {

// Translates case by case instead of casting the number, so the core's enumeration can be
// reordered without changing what hosts see.
SystemSearchEnd publicEnd(search::SystemEnd end) {
  switch (end) {
    case search::SystemEnd::kComplete:
      return SystemSearchEnd::kComplete;
    case search::SystemEnd::kUnsafeName:
      return SystemSearchEnd::kUnsafeName;
    case search::SystemEnd::kFieldsUnreadable:
      return SystemSearchEnd::kFieldsUnreadable;
    case search::SystemEnd::kStatementFailed:
      return SystemSearchEnd::kStatementFailed;
    case search::SystemEnd::kFetchFailed:
      return SystemSearchEnd::kFetchFailed;
    case search::SystemEnd::kConnectionLost:
      return SystemSearchEnd::kConnectionLost;
    case search::SystemEnd::kStopped:
      return SystemSearchEnd::kStopped;
    case search::SystemEnd::kNotSearched:
      return SystemSearchEnd::kNotSearched;
  }
  // Reached only by a value outside the enumeration. The switch has no default, which lets the
  // compiler warn when a new end lacks its case.
  return SystemSearchEnd::kNotSearched;
}

}  // namespace

// The list is built aside and moved over at the end: the caller's old entries are replaced as a
// whole, or kept when memory runs out. Before a first search the list comes back empty.
HRESULT VornSearchObject::LastSearchOutcome(std::vector<SystemSearchOutcome>* systems) {
  if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
  if (!systems) return automation::E_POINTER;
  try {
    std::vector<SystemSearchOutcome> out;
    for (const search::SystemOutcome& system : core_.lastSearchOutcome().systems()) {
      out.push_back(
          SystemSearchOutcome{system.key, system.caption, publicEnd(system.end), system.reason});
    }
    *systems = std::move(out);
    return automation::S_OK;
  } catch (const std::bad_alloc&) {
    return automation::E_OUTOFMEMORY;
  }
}

// Each event's arguments stand in an array of the raising call, written as
// the sinks receive them (the last declared first), so that none is copied
// on the way.
void VornSearchObject::LoadingFields(const std::u16string& MainTableName,
                                     const std::u16string& fldDescription) {
  Variant rgvarg[] = {Variant(fldDescription), Variant(MainTableName)};
  (void)events_.fireRgvarg(DISPID_LoadingFields, rgvarg);
}

void VornSearchObject::LoadFinishFields(const std::u16string& MainTableName) {
  Variant rgvarg[] = {Variant(MainTableName)};
  (void)events_.fireRgvarg(DISPID_LoadFinishFields, rgvarg);
}

void VornSearchObject::LoadFinishSelectedFields(const std::u16string& MainTableName) {
  Variant rgvarg[] = {Variant(MainTableName)};
  (void)events_.fireRgvarg(DISPID_LoadFinishSelectedFields, rgvarg);
}

void VornSearchObject::LoadingSelectedFields(const std::u16string& MainTableName,
                                             const std::u16string& fldDescription) {
  Variant rgvarg[] = {Variant(fldDescription), Variant(MainTableName)};
  (void)events_.fireRgvarg(DISPID_LoadingSelectedFields, rgvarg);
}

void VornSearchObject::StartSearchMainTable(const std::u16string& SystemDescript,
                                            const std::u16string& MainTableName) {
  Variant rgvarg[] = {Variant(MainTableName), Variant(SystemDescript)};
  (void)events_.fireRgvarg(DISPID_StartSearchMainTable, rgvarg);
}

// Inline: a value's event takes one frame from the search to its sink.
[[gnu::always_inline]] inline void VornSearchObject::raiseSearchInfo(bool newRecord,
                                                                     Variant* args) {
  // Stays set while the sinks run: until then args belong to this event, and an event raised by a
  // handler must not write to them.
  raisingSearchInfo_ = true;
  // A slot holds value, description, name and newRecord at 0 to 3. Name and description stay from
  // event to event; the value and this flag are set for each one.
  args[3].setBoolean(newRecord);
  const std::span<Variant> rgvarg(args, 4);
  // Inside a method (a search), which keeps the instance alive and has
  // checked its thread, the point need do neither: an event per value found.
  if (callsRunning_ > 0) [[likely]] {
    events_.fireRgvargOnOwnerThread(DISPID_SearchInfo, rgvarg);
  } else {
    (void)events_.fireRgvarg(DISPID_SearchInfo, rgvarg);
  }
  raisingSearchInfo_ = false;
}

void VornSearchObject::SearchInfo(bool newRecord, const std::u16string& FieldName,
                                  const std::u16string& fldDescription,
                                  const std::u16string& FieldValue) {
  // The arrays below are local, so events can nest to any depth without touching a slot.
  if (raisingSearchInfo_) {
    // Raised from inside a handler of the event: the kept arguments are the
    // outer event's, still in use.
    Variant rgvarg[] = {Variant(FieldValue), Variant(fldDescription), Variant(FieldName),
                        Variant::boolean(newRecord)};
    (void)events_.fireRgvarg(DISPID_SearchInfo, rgvarg);
    return;
  }
  Variant* args = searchInfoArgsFor(FieldName, fldDescription);
  args[0].setText(FieldValue);
  raiseSearchInfo(newRecord, args);
}

void VornSearchObject::SearchInfoWithValue(bool newRecord, const std::u16string& FieldName,
                                           const std::u16string& fldDescription,
                                           std::u16string* FieldValue) {
  // On this path the value is copied and *FieldValue keeps its text, while below it is swapped
  // away. A caller must therefore not count on either content afterwards.
  if (raisingSearchInfo_) return SearchInfo(newRecord, FieldName, fldDescription, *FieldValue);
  // The value's storage goes to the kept argument, and the text of the value
  // before comes back to the caller: a sink that keeps the text copies it.
  Variant* args = searchInfoArgsFor(FieldName, fldDescription);
  args[0].swapText(FieldValue);
  raiseSearchInfo(newRecord, args);
}

void VornSearchObject::SearchInfoOfField(bool newRecord, const search::EventField& field,
                                         std::u16string* FieldValue) {
  if (raisingSearchInfo_) return SearchInfo(newRecord, field.name, field.description, *FieldValue);
  // The slot is found before the swap, so if filling it runs out of memory the caller still has
  // its value.
  Variant* args = fieldArgsFor(field);
  args[0].swapText(FieldValue);
  raiseSearchInfo(newRecord, args);
}

// Finds the slot by column and trusts it on one number: a slot filled for texts 5 and asked for
// texts 9 is refilled, as when another system has its own field in that column. This holds only if
// a number never stands for two different pairs of texts.
Variant* VornSearchObject::fieldArgsFor(const search::EventField& field) {
  if (field.column < fieldSlots_.size()) [[likely]] {
    FieldSlot& slot = fieldSlots_[field.column];
    if (slot.texts == field.texts) [[likely]]
      return slot.args;
  }
  return refilledFieldArgs(field);
}

Variant* VornSearchObject::refilledFieldArgs(const search::EventField& field) {
  // Column 4 with two slots grows the vector to five. Growing may move the slots, which is
  // harmless only because events raised inside a SearchInfo never come here, so no outer event is
  // still using a pointer into them.
  if (field.column >= fieldSlots_.size()) fieldSlots_.resize(field.column + 1);
  FieldSlot& slot = fieldSlots_[field.column];
  slot.texts = 0;  // until both texts are in (a copy may run out of memory)
  slot.args[1].setText(field.description);
  slot.args[2].setText(field.name);
  slot.texts = field.texts;
  return slot.args;
}

namespace {

// The sizes are compared first, so memcmp never reads past the shorter text.
bool sameText(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

}  // namespace

// For events that bring only their texts, without a column. The returned slot has name and
// description in place; the caller still has to set the value.
Variant* VornSearchObject::searchInfoArgsFor(const std::u16string& FieldName,
                                             const std::u16string& fldDescription) {
  // Looked for from the slot after the last one used: the fields of a
  // record come in the same order, record after record.
  for (std::size_t k = 0; k < kSearchInfoSlots; ++k) {
    // With slot 2 used last, the search tries 3, 4 and so on to 15, then 0, 1 and finally 2 again.
    // At the start the last slot is 15, so it begins at 0.
    const std::size_t index = (lastSearchInfoSlot_ + 1 + k) % kSearchInfoSlots;
    SearchInfoSlot& slot = searchInfoSlots_[index];
    // The addresses are compared first because they are cheap and rule out nearly every other
    // slot. An unused slot has null addresses and fails here, before its empty arguments are read.
    if (slot.fieldName == &FieldName && slot.fldDescription == &fldDescription &&
        sameText(slot.args[2].bstr(), FieldName) && sameText(slot.args[1].bstr(), fldDescription)) {
      lastSearchInfoSlot_ = index;
      return slot.args;
    }
  }
  // Slots are taken over in turn, so the one filled longest ago goes first: a 17th field replaces
  // slot 0. A record of 17 fields raised in turn would thus miss every time, at the cost of two
  // text copies per event but with correct arguments.
  lastSearchInfoSlot_ = nextSearchInfoSlot_;
  nextSearchInfoSlot_ = (nextSearchInfoSlot_ + 1) % kSearchInfoSlots;
  SearchInfoSlot& slot = searchInfoSlots_[lastSearchInfoSlot_];
  slot.fieldName = &FieldName;
  slot.fldDescription = &fldDescription;
  slot.args[1].setText(fldDescription);
  slot.args[2].setText(FieldName);
  return slot.args;
}

}  // namespace pavex::component
