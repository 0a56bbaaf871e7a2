/*
 * Builds the table definitions and the key statement of XTJS as text; nothing is executed here.
 */
#include "hostkit/stored_tables.h"

namespace pavex::host {

std::span<const TableDefinition> StoredTables() {
  // Built on the first call and kept to the end of the process, so the returned span stays valid.
  static const TableDefinition kTables[] = {
      {kSystemDatabase, "SMTN",
       "Create Table SMTN (ST01 VARCHAR(64) NOT NULL PRIMARY KEY, ST02 VARCHAR(128), "
       "ST08 VARCHAR(64), ST09 VARCHAR(64), ST10 VARCHAR(64), ST11 VARCHAR(64))"},
      {kSystemDatabase, "SMCN",
       "Create Table SMCN (SC01 VARCHAR(64) NOT NULL, SC02 VARCHAR(64) NOT NULL, "
       "SC03 VARCHAR(128), PRIMARY KEY (SC01, SC02))"},
      {kDataDatabase, "XTJS",
       "Create Table XTJS (CL00 INTEGER PRIMARY KEY NOT NULL, CLPS INTEGER, "
       "JS01 VARCHAR(64), JS02 VARCHAR(64), JS03 VARCHAR(128))",
       SettingsPickKey(KeyCreation::kAlways)},
  };
  return kTables;
}

std::string SettingsPickKey(KeyCreation creation) {
  // kIfMissing gives "Create Unique Index If Not Exists XTJS_PICK On XTJS (JS01, JS02)".
  return std::string("Create Unique Index ") +
         (creation == KeyCreation::kIfMissing ? "If Not Exists " : "") +
         "XTJS_PICK On XTJS (JS01, JS02)";
}

}  // namespace pavex::host
