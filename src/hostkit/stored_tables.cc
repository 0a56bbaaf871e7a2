#include "hostkit/stored_tables.h"

namespace pavex::host {

std::span<const TableDefinition> StoredTables() {
  static const TableDefinition kTables[] = {
      {kSystemDatabase, "SMTN",
       "Create Table SMTN (ST01 VARCHAR(64) NOT NULL PRIMARY KEY, ST02 VARCHAR(128), "
       "ST08 VARCHAR(64), ST09 VARCHAR(64), ST10 VARCHAR(64), ST11 VARCHAR(64))"},
      {kSystemDatabase, "SMCN",
       "Create Table SMCN (SC01 VARCHAR(64) NOT NULL, SC02 VARCHAR(64) NOT NULL, "
       "SC03 VARCHAR(128), PRIMARY KEY (SC01, SC02))"},
      {kDataDatabase, "XTJS",
       "Create Table XTJS (CL00 INTEGER PRIMARY KEY NOT NULL, CLPS INTEGER, "
       "JS01 VARCHAR(64), JS02 VARCHAR(64), JS03 VARCHAR(128))"},
  };
  return kTables;
}

}  // namespace pavex::host
