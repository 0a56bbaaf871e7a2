// Brings the settings table of an existing host database up to date: the
// unique key XTJS_PICK on (JS01, JS02), which init-db creates with the table
// and which tables made before it lack.
//
// A table without the key may hold a field of a system more than once (two
// users who saved the same field at the same moment). Such repeats are
// removed first, each system's field keeping its first row (the lowest
// CL00); system and field names are compared in upper case, as the
// component reads them. Running the upgrade again changes nothing.
#pragma once

#include <string>

namespace pavex::host {

enum class UpgradeOutcome {
  kUpgraded,       // the key is there now (and the repeats are gone)
  kDatabaseError,  // the target could not be opened, has no XTJS, or a
                   // statement failed; *message says which
};

// Upgrades XTJS in the database "TESK_DATA" of TARGET. *message tells how
// many repeated rows were removed, or why nothing was done. The removal runs
// in one transaction; the key is added after its commit (a server whose
// index creation commits by itself would otherwise end the transaction
// early).
[[nodiscard]] UpgradeOutcome UpgradeSettings(const std::string& target, std::string* message);

}  // namespace pavex::host
