// The system-wide search run and the search within its results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fieldconfig/field_load_events.h"
#include "fieldconfig/frm_set.h"
#include "pavex/ui/status.h"
#include "progress/frm_state.h"
#include "search/result_list.h"
#include "search/search_events.h"

namespace pavex::search {

// What the run needs of the component instance that runs it.
class SearchRunHost : public SearchEvents, public fieldconfig::FieldLoadEvents {
 public:
  // Creates a fresh progress window, stores it as the instance's `frmSt`
  // (dropping the previous reference) with its UnloadWindow routed to the
  // instance, and returns it loaded but not shown.
  virtual std::shared_ptr<progress::FrmState> openProgressWindow() = 0;
  // The instance's `frmSt`, or nullptr when it holds no window.
  virtual progress::FrmState* progressWindow() = 0;
  // `mblnCancelled` of the instance.
  virtual bool cancelled() const = 0;
};

struct SearchRunContext {
  std::int32_t hdbc;     // mlngHdbc
  std::int32_t dbsKind;  // mlngDbsFlag
  fieldconfig::FrmSet& frmSet;
  ResultList& results;  // mlstResult
  SearchRunHost& host;
};

// Runs the phrase against every registered system in tab order. Never
// fails to its caller: failures end the run through its error path.
void SearchSystem(const SearchRunContext& context, const std::u16string& txtSearchInfo);

// Keeps the records of the result list that contain the phrase and reports
// them again. A failure ends the call with an error status; what was removed
// and raised so far stands.
ui::Status SearchInResult(ResultList& results, SearchEvents& events,
                          const std::u16string& txtSearchInfo);

}  // namespace pavex::search
