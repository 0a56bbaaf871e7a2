/*
 * Prepares the selected system's pair of lists and then gives control to the modal dialog, whose
 * status becomes the result; the check for an open dialog comes before the load because the load
 * rebuilds both lists.
 */
#include "fieldconfig/fields_set.h"

#include <string>

namespace pavex::fieldconfig {

Status FieldsSet(FrmSet& frmSet, const FieldLoadContext& context) {
  if (frmSet.tabItem.count() == 0) return Status::ok();
  if (frmSet.isModal()) {
    return Status::error(ErrorCode::kInvalidOperation,
                         "the field-selection dialog is already open");
  }
  if (const ui::Tab* selected = frmSet.tabItem.selectedItem()) {
    const std::u16string key = selected->key();  // the tab may go inside the load's events
    const int i = frmSet.controlIndexAt(selected->index());
    if (i < 0) {
      return Status::error(ErrorCode::kObjectNotLoaded, "the selected system has no field lists");
    }
    LoadTableFields(context, key, static_cast<std::int16_t>(i));
    // A handler may have removed the tab or its lists, so each is looked up again and tested.
    if (ui::Tab* loaded = frmSet.tabItem.findKey(key)) loaded->setTag(key);
    ui::ListView* canChoose = frmSet.lstCanChoose(i);
    ui::ListView* chose = frmSet.lstChose(i);
    if (canChoose && chose && !chose->visible()) {
      canChoose->setVisible(true);
      chose->setVisible(true);
    }
  }
  return frmSet.show(ui::ShowMode::kModal);
}

}  // namespace pavex::fieldconfig
