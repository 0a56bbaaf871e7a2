// TeskCLS_VornSearch: the state and the methods of one component instance.
//
// This is the class behind the automation face (component/automation/): it
// holds the instance's connection handle, dialog, result list and progress
// window, answers the events of its two windows, and hands each method to
// the subsystem that does its work. Every call runs on the thread that
// created the instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "component/vorn_search_events.h"
#include "fieldconfig/field_loader.h"
#include "fieldconfig/frm_set.h"
#include "pavex/base/status.h"
#include "progress/frm_state.h"
#include "search/result_list.h"
#include "search/search_run.h"

namespace pavex::component {

class TeskCLS_VornSearch final : private search::SearchRunHost,
                                 private fieldconfig::FrmSetEvents,
                                 private progress::FrmStateEvents {
 public:
  // `events` receives the six events; it must outlive the instance.
  explicit TeskCLS_VornSearch(VornSearchEvents& events);
  // Class_Terminate: unloads the dialog for good.
  ~TeskCLS_VornSearch() override;
  TeskCLS_VornSearch(const TeskCLS_VornSearch&) = delete;
  TeskCLS_VornSearch& operator=(const TeskCLS_VornSearch&) = delete;

  // The seven methods. An error status is the method's error result to the
  // host. Every method but Init and cancelSearching fails before Init; Init
  // fails (kInvalidOperation, changing nothing) while FieldsSet runs.
  Status AddChooseItem(const std::u16string& strMainTableName,
                       const std::u16string& strSystemDescription, std::int32_t* result);
  Status remvoeChooseItem(const std::u16string& strMainTableName, std::int32_t* result);
  Status FieldsSet();
  Status SearchInResult(const std::u16string& txtSearchInfo);
  Status SearchSystem(const std::u16string& txtSearchInfo);
  Status Init(std::int32_t lngHdbc);
  Status cancelSearching();

  // The instance's state, for the host's looking inside.
  std::int32_t hdbc() const { return mlngHdbc; }
  std::int32_t dbsFlag() const { return mlngDbsFlag; }
  bool cancelled() const override { return mblnCancelled; }
  const fieldconfig::FrmSet* dialog() const { return frmSetItem.get(); }
  const progress::FrmState* progress() const { return frmSt.get(); }
  const search::ResultList* results() const { return mlstResult.get(); }
  // How far the last SearchSystem that returned got with each system.
  const search::SearchOutcome& lastSearchOutcome() const { return lastOutcome_; }

 private:
  // SearchRunHost
  std::shared_ptr<progress::FrmState> openProgressWindow() override;
  progress::FrmState* progressWindow() override { return frmSt.get(); }
  void StartSearchMainTable(const std::u16string& SystemDescript,
                            const std::u16string& MainTableName) override;
  void SearchInfo(bool newRecord, const std::u16string& FieldName,
                  const std::u16string& fldDescription, const std::u16string& FieldValue) override;
  void SearchInfoWithValue(bool newRecord, const std::u16string& FieldName,
                           const std::u16string& fldDescription,
                           std::u16string* FieldValue) override;
  void SearchInfoOfField(bool newRecord, const search::EventField& field,
                         std::u16string* FieldValue) override;
  void LoadingFields(const std::u16string& MainTableName,
                     const std::u16string& fldDescription) override;
  void LoadFinishFields(const std::u16string& MainTableName) override;
  void LoadFinishSelectedFields(const std::u16string& MainTableName) override;
  void LoadingSelectedFields(const std::u16string& MainTableName,
                             const std::u16string& fldDescription) override;

  // FrmSetEvents: frmSetItem_LoadFields, frmSetItem_LoadFieldsSet
  void LoadFields(const std::u16string& MainTableName, std::int16_t lstIndex) override;
  void LoadFieldsSet(const std::u16string& MainTableName, std::int16_t lstIndex) override;
  // FrmStateEvents: frmSt_UnloadWindow
  void UnloadWindow() override;

  Status requireInit() const;
  fieldconfig::FieldLoadContext loadContext();
  void closeDialog();

  VornSearchEvents& events_;
  std::int32_t mlngHdbc = 0;
  std::shared_ptr<search::ResultList> mlstResult;
  bool mblnCancelled = false;
  std::int32_t mlngDbsFlag = 0;
  std::shared_ptr<progress::FrmState> frmSt;
  std::shared_ptr<fieldconfig::FrmSet> frmSetItem;
  search::SearchOutcome lastOutcome_;
  // FieldsSet calls under way (nested ones refuse, but count): Init is
  // refused meanwhile.
  int fieldsSetRunning_ = 0;
};

}  // namespace pavex::component
