// Saving and reverting the field choices of an opening of the dialog.
//
// Both work on every pair whose fields were loaded, in ascending control
// index. Item tags say what is stored: in a chosen list a number is the
// item's stored position and Empty a field chosen since the dialog opened;
// in a candidate list a number marks a stored field moved back (its former
// position) and Empty a field that is not stored.
#pragma once

#include <string>

#include "fieldconfig/frm_set.h"

namespace pavex::fieldconfig {

struct [[nodiscard]] SaveResult {
  enum class Outcome { kSaved, kRolledBack };
  Outcome outcome = Outcome::kSaved;
  // Why the save was rolled back: the library's reason for the first failed
  // call, or which step failed when the library gives none.
  std::u16string reason;

  bool saved() const { return outcome == Outcome::kSaved; }
};

// Writes the moves into XTJS on the connection frmSet.plngHdbc, in one
// transaction: an insertion per newly chosen field (row numbers from the
// greatest CL00 + 1 upward, across all pairs), then one deletion per system
// with moved-back stored fields. On success every chosen item's Tag becomes
// its position and every candidate's Tag Empty. On the first failed library
// call the transaction is rolled back, "TESK_SYS" selected again, and no
// list or tag is changed: the moves stay pending. A failure that another
// user's save at the same moment caused (a deadlock, a database held too
// long) is not final: the whole transaction runs again, a few times, and
// only when all of them met one is the save rolled back with a reason that
// says so. When that rollback fails
// too, frmSet.blnTransactionLeftOpen is set; a later save whose transaction
// cannot begin then rolls the old one back and begins again.
SaveResult SaveFieldChoices(FrmSet& frmSet);

// Rolls back the transaction a failed save left open
// (frmSet.blnTransactionLeftOpen), so that the host's connection is not
// left inside it; the flag stays set while the rollback fails.
void EndTransactionLeftOpen(FrmSet& frmSet);

// Undoes the moves in the lists: newly chosen fields go back to the end of
// the candidates, moved-back stored fields return to the chosen list near
// their former positions. Touches no database.
void RevertFieldChoices(FrmSet& frmSet);

}  // namespace pavex::fieldconfig
