// The system-wide search run and the search within its results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fieldconfig/field_load_events.h"
#include "fieldconfig/frm_set.h"
#include "pavex/base/status.h"
#include "progress/frm_state.h"
#include "search/result_list.h"
#include "search/search_events.h"
#include "search/search_outcome.h"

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

// Runs the phrase against every registered system in tab order: clears the
// result list, opens the progress window (topmost, shown), and per system
// raises StartSearchMainTable, reloads its chosen fields with the
// record-identifier column, runs its one SELECT and appends one row and
// raises one SearchInfo per non-empty value. Pending window messages are
// processed before each system and each value; a set gblnSearchStopped ends
// the run there. At the end "TESK_SYS" is selected again (not under kind 2,
// not once the host is cancelled) and the run's progress window is closed.
//
// Never fails to its caller: a failure (a phrase without words, a system
// without a searchable field, the system being searched removed by a handler
// or a message) ends the run through its error path, which keeps the rows
// and events so far, and selects and closes as the end does. A statement the
// run opened is always freed before it returns, cancelled or not. A system
// whose table name or a chosen column name is not a plain identifier is not
// queried. The host's handlers may call anything, this function included.
// Returns how far the run got with each system (none when no system is
// registered): the systems it met in order, then those it did not reach.
// Nothing of it shows in the events or the library calls.
// REQUIRES: context.frmSet and context.results outlive the call.
SearchOutcome SearchSystem(const SearchRunContext& context, const std::u16string& txtSearchInfo);

// Keeps the records (runs of rows of one system key and record number) of
// the result list of which a value contains the whole phrase, compared in
// upper case, removes the others, and reports the kept rows again:
// StartSearchMainTable where the system changes, then SearchInfo per kept
// row, newRecord for the first of its record. Linear in the rows; no
// database work. A failure, or a handler that changed the result list, ends
// the call with an error status; what was removed and raised so far stands.
Status SearchInResult(ResultList& results, SearchEvents& events,
                      const std::u16string& txtSearchInfo);

}  // namespace pavex::search
