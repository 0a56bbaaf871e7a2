// How an opening of the dialog ends: save, cancel, and the close handling
// that turns every close into hiding while the dialog's Tag is "".
#include "fieldconfig/frm_set.h"
#include "fieldconfig/save_choices.h"
#include "pavex/ui/desktop.h"

namespace pavex::fieldconfig {

void FrmSet::cmdSaveClick() {
  blnChangesHandled = true;
  const SaveResult result = SaveFieldChoices(*this);
  if (!result.saved()) {
    // Nothing was stored and the moves are still pending: the person may
    // try again or cancel.
    blnChangesHandled = false;
    ui::Desktop::current().messageBox(this, kFrmSetCaption, u"保存失败：" + result.reason);
    return;
  }
  (void)unload();
}

void FrmSet::cmdCancelClick() {
  blnChangesHandled = true;
  RevertFieldChoices(*this);
  (void)unload();  // inside the close handling below this changes nothing further
}

void FrmSet::onUnload(int& cancel) {
  // A transaction a failed save left open is not left behind on the host's
  // connection, whether the dialog hides or the component goes.
  EndTransactionLeftOpen(*this);
  if (!tag().empty()) return;  // the component is going: close for good
  if (!blnChangesHandled) cmdCancelClick();
  hide();
  blnChangesHandled = false;
  cancel = 1;
  // Each page reloads its chosen fields when it is next shown.
  for (int p = 1; p <= tabItem.count(); ++p) tabItem.tab(p)->setTag({});
}

}  // namespace pavex::fieldconfig
