// Opening the field-selection dialog.
#pragma once

#include "fieldconfig/field_loader.h"
#include "fieldconfig/frm_set.h"
#include "pavex/base/status.h"

namespace pavex::fieldconfig {

// FieldsSet: with no systems registered, returns at once (nothing loaded,
// nothing shown). Otherwise reloads the selected system's candidate and
// chosen lists (LoadTableFields), marks that tab loaded (its Tag = its Key),
// makes the pair visible, and shows the dialog modally; returns when the
// dialog hides itself (save, cancel or its close box).
//
// Fails with kInvalidOperation, loading nothing, while the dialog is
// already shown modally (a host calling FieldsSet from inside one of the
// dialog's loading events): a reload would throw away the person's pending
// moves. `context.frmSet` must be `frmSet`.
Status FieldsSet(FrmSet& frmSet, const FieldLoadContext& context);

}  // namespace pavex::fieldconfig
