// Loading a system's candidate and chosen fields from the database.
//
// The candidates come from the catalog (SMCN joined to SMTN, in "TESK_SYS"),
// the chosen fields from the settings table XTJS (in "TESK_DATA"), and on
// request the table's record-identifier column (ST08 of SMTN). The loads
// never fail to their caller: a run-time error ends the load, keeps what was
// added, raises nothing more, frees what it holds and returns normally.
// A load that the library fails (a statement refused, a row or a value that
// cannot be read) raises its events as if the call had given nothing, and
// at its end leaves the pair as never loaded: both lists empty and the
// candidate list's Tag empty, so that nothing half-read stands for the
// catalog or the stored picks and the next load reads everything afresh.
#pragma once

#include <cstdint>
#include <string>

#include "dbaccess/library.h"
#include "fieldconfig/field_load_events.h"
#include "fieldconfig/frm_set.h"

namespace pavex::fieldconfig {

// What a load works on: the host's connection, the dialog that holds the
// lists, and the receiver of the loading events. The dialog and the receiver
// must outlive the call; the lists themselves may go away inside an event
// (a host's handler removing the system), which ends the load.
struct FieldLoadContext {
  std::int32_t hdbc;
  FrmSet& frmSet;
  FieldLoadEvents& events;
};

// Appends the record-identifier column to the chosen list (with "IDNO").
inline constexpr std::int16_t kWithRecordId = -1;
inline constexpr std::int16_t kWithoutRecordId = 0;

// Fills lstCanChoose(i) from the catalog, then the chosen list (flag 0).
// Sets lstCanChoose(i)'s Tag to the name as passed. Raises LoadingFields
// before each candidate is added and LoadFinishFields when the catalog
// statement ran. Selects "TESK_SYS" first unless the database kind is 2.
void LoadTableFields(const FieldLoadContext& context, const std::u16string& strMainTableName,
                     std::int16_t lstIndex);

// Rebuilds lstChose(i) from the settings table, giving its previous fields
// back to the candidates first (all but those whose key ends in "00" or
// lower); with kWithRecordId appends the record-identifier column, with the
// text "IDNO". Sets lstChose(i)'s Tag to the name as passed; each chosen
// item's Tag is its position. Raises LoadingSelectedFields before each
// chosen item is added and LoadFinishSelectedFields at the end of a load
// that met no error. Under any kind but 2 it reads XTJS in "TESK_DATA" and,
// when it held a statement at its end, leaves "TESK_SYS" selected.
// Returns the first library failure the load met (kind kNone when none):
// the lists then hold nothing read, so a search has not seen the picks.
dbaccess::Failure LoadSelectedFields(const FieldLoadContext& context,
                                     const std::u16string& strMainTableName, std::int16_t lstIndex,
                                     std::int16_t blnWithRecordId);

// Takes a stored field out of the candidates: true when it was a candidate
// (the first item with exactly that key is removed), or when the candidate
// list was empty; false otherwise and when lstCanChoose(i) is not loaded.
bool TakeCandidateField(FrmSet& frmSet, const std::u16string& strFieldName, std::int16_t lstIndex);

}  // namespace pavex::fieldconfig
