#include "search/progress_window.h"

#include "search/stop_flag.h"

namespace pavex::search {

std::shared_ptr<progress::FrmState> OpenProgressWindow(std::shared_ptr<progress::FrmState>* frmSt,
                                                       progress::FrmStateEvents* events) {
  auto window = std::make_shared<progress::FrmState>();
  if (*frmSt) (*frmSt)->setEvents(nullptr);
  window->setEvents(events);
  *frmSt = window;
  (void)window->load();
  return window;
}

void ProgressWindowUnloaded(std::shared_ptr<progress::FrmState>* frmSt) {
  if (*frmSt) (*frmSt)->setEvents(nullptr);
  frmSt->reset();
  gblnSearchStopped() = true;
}

bool UnloadProgressWindow(const std::shared_ptr<progress::FrmState>& frmSt) {
  if (!frmSt) return false;
  // The window's UnloadWindow empties FRMST; this reference keeps the window
  // alive until its unload has returned.
  std::shared_ptr<progress::FrmState> window = frmSt;
  (void)window->unload();
  return true;
}

}  // namespace pavex::search
