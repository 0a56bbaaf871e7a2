// The tables that a host database needs for the component: the catalog
// (SMTN, SMCN in "TESK_SYS") and the search settings (XTJS in "TESK_DATA").
//
// The definitions are portable SQL (VARCHAR(n) and INTEGER only), run through
// the database-access library, so that they create the same tables on every
// target it reaches.
#pragma once

#include <span>
#include <string>

namespace pavex::host {

inline constexpr char kSystemDatabase[] = "TESK_SYS";
inline constexpr char kDataDatabase[] = "TESK_DATA";

// A table to create: its database, its name, its CREATE statement and the
// statement that adds its further keys right after ("" for none).
struct TableDefinition {
  std::string database;
  std::string name;
  std::string createStatement;
  std::string keyStatement;
};

// SMTN, SMCN and XTJS, in creation order:
//  SMTN  one row per table known to the host: ST01 table name (key), ST02
//        the table's description, ST08 its record-identifier column, ST09 to
//        ST11 three further columns that are never offered for searching.
//  SMCN  one row per column: SC01 table name, SC02 column name (together the
//        key), SC03 the column's description.
//  XTJS  one row per chosen field of a system: CL00 row number (key, so that
//        two saves can never store the same number), CLPS (always 0), JS01
//        main table name, JS02 column name, JS03 column description; the
//        unique key XTJS_PICK on (JS01, JS02), so that saves of the same
//        field at the same time can never both store it.
std::span<const TableDefinition> StoredTables();

enum class KeyCreation {
  kAlways,     // the statement fails when the key is there already
  kIfMissing,  // the statement does nothing then
};

// The statement that adds XTJS's unique key XTJS_PICK on (JS01, JS02).
std::string SettingsPickKey(KeyCreation creation);

}  // namespace pavex::host
