// The demo database: four business systems of an office with a few hundred
// records each, their catalog rows and saved field picks, all in Chinese.
//
// The sample is generated from word lists with a fixed seed, so every run
// (and every machine) makes exactly the same records. Common words such as
// 合同, 北京, 会议, 采购 and 2024 find real hits in it, and some values are
// NULL, empty, blanks only or carry blanks around them, as real data does.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/stored_tables.h"

namespace pavex::host {

struct DemoColumn {
  std::string name;         // upper case
  std::string description;  // the SMCN description
};

// One value of a record; nothing is NULL.
using DemoValue = std::optional<std::string>;

struct DemoSystem {
  std::string table;        // the main table in "TESK_DATA", upper case
  std::string description;  // the table's description in SMTN (ST02)
  // Every column, the record-identifier column (an INTEGER ending in "00")
  // first; every other column is text.
  std::vector<DemoColumn> columns;
  // The three further columns that SMTN names in ST09, ST10 and ST11: who
  // made the record, when, and its status. Never offered for searching.
  std::array<std::string, 3> specialColumns;
  // The saved picks in XTJS, in their order.
  std::vector<std::string> picks;
  // The records, each a value per column in column order; the record
  // identifier is 1, 2, 3, ...
  std::vector<std::vector<DemoValue>> records;

  const std::string& idColumn() const { return columns.front().name; }
  // The SMCN description of COLUMN; REQUIRES: it is one of the columns.
  const std::string& descriptionOf(const std::string& column) const;
};

// The four systems, in the order their rows are written: contracts
// (CONTRACT), documents (DOCUMENT), meetings (MEETING), customers (CUSTOMER).
std::vector<DemoSystem> DemoSystems();

// The CREATE statement of a system's main table in "TESK_DATA".
TableDefinition DemoTableDefinition(const DemoSystem& system);

}  // namespace pavex::host
