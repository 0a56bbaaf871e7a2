/*
 * Holds the state of one instance and passes its methods on to the registry, the field
 * configuration and the search. Init comes first: it makes the dialog and the result list that the
 * other methods need, and requireInit turns an earlier call into an error. Events travel the other
 * way: the two windows, the field loader and the search run call the private overrides, which
 * answer them or forward them to events_. A handler may call the instance again in the middle of a
 * run, so the longer methods hold their own shared pointers to what they work on.
 */
#include "component/vorn_search.h"

#include "component/registry.h"
#include "dbaccess/library.h"
#include "fieldconfig/fields_set.h"
#include "search/progress_window.h"

namespace pavex::component {
namespace {

// Counts a call under way for as long as it runs, whichever way it ends.
class RunningCount {
 public:
  explicit RunningCount(int& count) : count_(count) { ++count_; }
  // Counting down in the destructor covers early returns and exceptions alike.
  ~RunningCount() { --count_; }
  // A copy would count down a second time for a single count up.
  RunningCount(const RunningCount&) = delete;
  RunningCount& operator=(const RunningCount&) = delete;

 private:
  int& count_;
};

}  // namespace

TeskCLS_VornSearch::TeskCLS_VornSearch(VornSearchEvents& events) : events_(events) {}

TeskCLS_VornSearch::~TeskCLS_VornSearch() {
  // A progress window left open outlives the instance; from now on its
  // button only closes it.
  if (frmSt) frmSt->setEvents(nullptr);
  closeDialog();
}

void TeskCLS_VornSearch::closeDialog() {
  if (!frmSetItem) return;
  // Moving the pointer out empties the member first, so a call that arrives during the unload
  // finds no dialog, while the local pointer keeps the object alive to the end.
  std::shared_ptr<fieldconfig::FrmSet> dialog = std::move(frmSetItem);
  // Events are cut off before the unload, which may happen inside the destructor, so the dialog
  // cannot call back into an instance that is going away.
  dialog->setEvents(nullptr);
  dialog->setTag(u"Unload");
  (void)dialog->unload();
}

Status TeskCLS_VornSearch::requireInit() const {
  if (!frmSetItem) {
    return Status::error(ErrorCode::kObjectNotLoaded,
                         "the component has no dialog yet: call Init first");
  }
  return Status::ok();
}

// Dereferences frmSetItem, so it may be called only while there is a dialog; its callers are the
// dialog's own events.
fieldconfig::FieldLoadContext TeskCLS_VornSearch::loadContext() {
  return fieldconfig::FieldLoadContext{mlngHdbc, *frmSetItem, *this};
}

Status TeskCLS_VornSearch::Init(std::int32_t lngHdbc) {
  // From a handler while FieldsSet runs, a fresh dialog would unload the one
  // FieldsSet shows and break that call: refused, nothing changed.
  if (fieldsSetRunning_ > 0) {
    return Status::error(ErrorCode::kInvalidOperation,
                         "the field-selection dialog is in use: Init cannot replace it while "
                         "FieldsSet shows it");
  }
  mlngHdbc = lngHdbc;
  // A repeated Init starts over with a fresh dialog; the earlier one is
  // unloaded rather than left behind hidden.
  closeDialog();
  auto dialog = std::make_shared<fieldconfig::FrmSet>();
  dialog->setEvents(this);
  // Stored before load(), because an event raised during loading would reach loadContext(), which
  // needs the member.
  frmSetItem = dialog;
  if (Status s = dialog->load(); !s.isOk()) return s;
  dialog->setTag(u"");
  dialog->plngHdbc = lngHdbc;
  const int designTabs = dialog->tabItem.count();
  // The count is taken beforehand and position 1 is removed each time, since the remaining tabs
  // move up: three design tabs take three removals of tab 1.
  for (int n = 0; n < designTabs; ++n) {
    if (Status s = dialog->tabItem.remove(1); !s.isOk()) return s;
  }
  // A new list rather than a cleared one: a search still running keeps writing to the list it
  // holds, and the new one stays empty.
  mlstResult = std::make_shared<search::ResultList>();
  mlngDbsFlag = dbaccess::Library::dbsFlag();
  return Status::ok();
}

Status TeskCLS_VornSearch::AddChooseItem(const std::u16string& strMainTableName,
                                         const std::u16string& strSystemDescription,
                                         std::int32_t* result) {
  if (Status s = requireInit(); !s.isOk()) return s;
  // The qualifier is needed; without it the name would find this member function instead of the
  // free one.
  return component::AddChooseItem(*frmSetItem, strMainTableName, strSystemDescription, result);
}

Status TeskCLS_VornSearch::remvoeChooseItem(const std::u16string& strMainTableName,
                                            std::int32_t* result) {
  if (Status s = requireInit(); !s.isOk()) return s;
  return component::remvoeChooseItem(*frmSetItem, strMainTableName, result);
}

Status TeskCLS_VornSearch::FieldsSet() {
  if (Status s = requireInit(); !s.isOk()) return s;
  std::shared_ptr<fieldconfig::FrmSet> dialog = frmSetItem;
  // A count and not a flag: a nested call raises it to 2 and brings it back to 1, so Init stays
  // refused until the outermost call returns.
  const RunningCount running(fieldsSetRunning_);
  return fieldconfig::FieldsSet(*dialog, fieldconfig::FieldLoadContext{mlngHdbc, *dialog, *this});
}

Status TeskCLS_VornSearch::SearchSystem(const std::u16string& txtSearchInfo) {
  if (Status s = requireInit(); !s.isOk()) return s;
  // Held here, so that a handler's repeated Init cannot pull them away mid-run.
  std::shared_ptr<fieldconfig::FrmSet> dialog = frmSetItem;
  std::shared_ptr<search::ResultList> results = mlstResult;
  // Assigned when the run returns, so a handler that asks during the run still sees the outcome of
  // the one before. How far the run got is told here and not by the status, which is ok either
  // way.
  lastOutcome_ = search::SearchSystem(
      search::SearchRunContext{mlngHdbc, mlngDbsFlag, *dialog, *results, *this}, txtSearchInfo);
  return Status::ok();
}

Status TeskCLS_VornSearch::SearchInResult(const std::u16string& txtSearchInfo) {
  if (Status s = requireInit(); !s.isOk()) return s;
  // Keeps the list alive if a handler calls Init, which replaces mlstResult.
  std::shared_ptr<search::ResultList> results = mlstResult;
  return search::SearchInResult(*results, *this, txtSearchInfo);
}

// Needs no dialog, and so works before Init as well.
Status TeskCLS_VornSearch::cancelSearching() {
  // UnloadWindow empties frmSt and sets the stop flag.
  if (search::UnloadProgressWindow(frmSt)) mblnCancelled = true;
  return Status::ok();
}

std::shared_ptr<progress::FrmState> TeskCLS_VornSearch::openProgressWindow() {
  // The member's address is handed over here and in UnloadWindow, so frmSt is managed by the
  // search functions; no line of this class assigns it.
  return search::OpenProgressWindow(&frmSt, this);
}

void TeskCLS_VornSearch::UnloadWindow() { search::ProgressWindowUnloaded(&frmSt); }

// The context carries this instance, so what the loader reports comes back through the overrides
// below.
void TeskCLS_VornSearch::LoadFields(const std::u16string& MainTableName, std::int16_t lstIndex) {
  fieldconfig::LoadTableFields(loadContext(), MainTableName, lstIndex);
}

void TeskCLS_VornSearch::LoadFieldsSet(const std::u16string& MainTableName, std::int16_t lstIndex) {
  fieldconfig::LoadSelectedFields(loadContext(), MainTableName, lstIndex,
                                  fieldconfig::kWithoutRecordId);
}

// From here on the overrides just forward. The calls are direct, so the search or load waits until
// the handler returns.
void TeskCLS_VornSearch::StartSearchMainTable(const std::u16string& SystemDescript,
                                              const std::u16string& MainTableName) {
  events_.StartSearchMainTable(SystemDescript, MainTableName);
}

void TeskCLS_VornSearch::SearchInfo(bool newRecord, const std::u16string& FieldName,
                                    const std::u16string& fldDescription,
                                    const std::u16string& FieldValue) {
  events_.SearchInfo(newRecord, FieldName, fldDescription, FieldValue);
}

void TeskCLS_VornSearch::SearchInfoWithValue(bool newRecord, const std::u16string& FieldName,
                                             const std::u16string& fldDescription,
                                             std::u16string* FieldValue) {
  // The text goes by pointer, which lets a handler write into the caller's string.
  events_.SearchInfoWithValue(newRecord, FieldName, fldDescription, FieldValue);
}

void TeskCLS_VornSearch::SearchInfoOfField(bool newRecord, const search::EventField& field,
                                           std::u16string* FieldValue) {
  events_.SearchInfoOfField(newRecord, field, FieldValue);
}

void TeskCLS_VornSearch::LoadingFields(const std::u16string& MainTableName,
                                       const std::u16string& fldDescription) {
  events_.LoadingFields(MainTableName, fldDescription);
}

void TeskCLS_VornSearch::LoadFinishFields(const std::u16string& MainTableName) {
  events_.LoadFinishFields(MainTableName);
}

void TeskCLS_VornSearch::LoadFinishSelectedFields(const std::u16string& MainTableName) {
  events_.LoadFinishSelectedFields(MainTableName);
}

void TeskCLS_VornSearch::LoadingSelectedFields(const std::u16string& MainTableName,
                                               const std::u16string& fldDescription) {
  events_.LoadingSelectedFields(MainTableName, fldDescription);
}

}  // namespace pavex::component
