// How a SearchRunHost holds the run's progress window, its `frmSt`: the
// opening, the window's UnloadWindow and cancelSearching route it the same
// way for every host.
#pragma once

#include <memory>

#include "progress/frm_state.h"

namespace pavex::search {

// openProgressWindow: stores a fresh window in *frmSt, loaded but not shown,
// whose UnloadWindow reaches EVENTS, and returns it. The window an earlier
// run left there no longer reaches anyone.
std::shared_ptr<progress::FrmState> OpenProgressWindow(std::shared_ptr<progress::FrmState>* frmSt,
                                                       progress::FrmStateEvents* events);

// UnloadWindow: the window of *frmSt is gone. Empties *frmSt and stops the
// running search (gblnSearchStopped).
void ProgressWindowUnloaded(std::shared_ptr<progress::FrmState>* frmSt);

// cancelSearching: unloads the window of FRMST, if it holds one (whose
// UnloadWindow then empties it). Returns whether it held one.
bool UnloadProgressWindow(const std::shared_ptr<progress::FrmState>& frmSt);

}  // namespace pavex::search
