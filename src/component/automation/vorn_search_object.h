// The automation face of TeskCLS_VornSearch: the COM-style object a host
// creates. It answers _TeskCLS_VornSearch (dual), IConnectionPointContainer
// with the one point of __TeskCLS_VornSearch, IProvideClassInfo2 and
// IVornSearchInspect and IVornSearchOutcome, and hands every call to the
// instance core.
#pragma once

#include <cstdint>
#include <vector>

#include "component/vorn_search.h"
#include "pavex/automation/class_info.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/dispatch_object.h"
#include "pavex/automation/event_source.h"
#include "pavex/automation/module_lock.h"
#include "pavex/pavex.h"

namespace pavex::component {

class VornSearchObject final
    : public automation::DispatchObject<_TeskCLS_VornSearch, automation::IConnectionPointContainer,
                                        automation::IProvideClassInfo2, IVornSearchInspect,
                                        IVornSearchOutcome>,
      private VornSearchEvents {
 public:
  explicit VornSearchObject(automation::ModuleLock& module);
  ~VornSearchObject() override;

  // _TeskCLS_VornSearch
  HRESULT AddChooseItem(std::u16string_view strMainTableName,
                        std::u16string_view strSystemDescription, std::int32_t* result) override;
  HRESULT remvoeChooseItem(std::u16string_view strMainTableName, std::int32_t* result) override;
  HRESULT FieldsSet() override;
  HRESULT SearchInResult(std::u16string_view txtSearchInfo) override;
  HRESULT SearchSystem(std::u16string_view txtSearchInfo) override;
  HRESULT Init(std::int32_t lngHdbc) override;
  HRESULT cancelSearching() override;

  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(automation::IUnknown** enumerator) override;
  HRESULT FindConnectionPoint(const IID& iid, automation::IConnectionPoint** point) override;

  // IProvideClassInfo2
  HRESULT GetClassInfo(automation::ITypeInfo** typeInfo) override;
  HRESULT GetGUID(std::uint32_t kind, GUID* guid) override;

  // IVornSearchInspect
  HRESULT Inspect(std::string_view what, std::string* json) override;

  // IVornSearchOutcome
  HRESULT LastSearchOutcome(std::vector<SystemSearchOutcome>* systems) override;

 private:
  HRESULT invokeMember(const automation::MemberDescription& member,
                       std::span<const automation::Variant> args, automation::Variant* result,
                       automation::CallError* error) override;

  // Runs one method of the core with the object kept alive, turning an
  // error status into an HRESULT (and its description into *error).
  template <typename Method>
  HRESULT call(Method&& method, automation::CallError* error = nullptr);

  // VornSearchEvents: raised on every advised sink.
  void LoadingFields(const std::u16string& MainTableName,
                     const std::u16string& fldDescription) override;
  void LoadFinishFields(const std::u16string& MainTableName) override;
  void LoadFinishSelectedFields(const std::u16string& MainTableName) override;
  void LoadingSelectedFields(const std::u16string& MainTableName,
                             const std::u16string& fldDescription) override;
  void StartSearchMainTable(const std::u16string& SystemDescript,
                            const std::u16string& MainTableName) override;
  void SearchInfo(bool newRecord, const std::u16string& FieldName,
                  const std::u16string& fldDescription, const std::u16string& FieldValue) override;
  void SearchInfoWithValue(bool newRecord, const std::u16string& FieldName,
                           const std::u16string& fldDescription,
                           std::u16string* FieldValue) override;
  void SearchInfoOfField(bool newRecord, const search::EventField& field,
                         std::u16string* FieldValue) override;
  // The kept arguments of SearchInfo for the field FieldName (its
  // description fldDescription): those of the field's slot, or of a slot
  // taken over for it.
  automation::Variant* searchInfoArgsFor(const std::u16string& FieldName,
                                         const std::u16string& fldDescription);
  // The kept arguments of SearchInfo for FIELD: those of its column's slot,
  // given the field's texts unless the slot holds them already.
  automation::Variant* fieldArgsFor(const search::EventField& field);
  // fieldArgsFor for a column first raised, or given other texts: the slot
  // made or filled. Out of the way of the values that find theirs ready.
  [[gnu::noinline]] automation::Variant* refilledFieldArgs(const search::EventField& field);
  // Raises SearchInfo with ARGS (from searchInfoArgsFor or fieldArgsFor, the
  // value set).
  void raiseSearchInfo(bool newRecord, automation::Variant* args);

  // The arguments of SearchInfo, kept from one event to the next, one set per
  // field of the record (a search raises a record's fields in turn): a
  // field's name and description are in its slot already, and a value's text
  // takes the storage of the value before. A slot is known by the addresses
  // of the texts it was made from, and checked against their content, since
  // an address can come back with other text.
  struct SearchInfoSlot {
    const std::u16string* fieldName = nullptr;
    const std::u16string* fldDescription = nullptr;
    automation::Variant args[4];  // the last declared first
  };
  static constexpr std::size_t kSearchInfoSlots = 16;
  SearchInfoSlot searchInfoSlots_[kSearchInfoSlots];
  std::size_t nextSearchInfoSlot_ = 0;                     // the slot taken over next
  std::size_t lastSearchInfoSlot_ = kSearchInfoSlots - 1;  // the slot used last
  // The same for the fields that a search names (SearchInfoOfField), one
  // slot per column, known by the name of the texts it was given: no text
  // is compared.
  struct FieldSlot {
    std::uint64_t texts = 0;  // none: the names count from 1
    automation::Variant args[4];
  };
  std::vector<FieldSlot> fieldSlots_;
  bool raisingSearchInfo_ = false;
  int callsRunning_ = 0;  // methods of the instance under way (see call)
  // Declared before the core, so that the core (and its dialog) goes first.
  automation::ConnectionPoint events_;
  TeskCLS_VornSearch core_;
};

// An automation failure code for an error of the instance: the run-time
// error number in the control facility, as automation controls report them.
HRESULT hresultFromStatus(const Status& status);

}  // namespace pavex::component
