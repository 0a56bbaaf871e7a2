// The bench's data set: S systems of N records each in "TESK_DATA", their
// catalog rows in SMTN and SMCN, and their chosen fields in XTJS; beside each
// system a twin, a view of the same rows under another name, so that a search
// over systems and twins finds exactly twice the rows.
//
//   BENCHk   ID00 (the record identifier, 1..N), F01 to F08 (text)
//   BENCHkT  a view of BENCHk
// Every system has ID00 as its record-identifier column (ST08) and F01 to F08
// as its chosen fields, in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pavex::bench {

struct DataSetShape {
  int systems = 0;
  int records = 0;  // per system
};

struct BenchSystem {
  std::string table;        // upper case
  std::string description;  // the tab's caption
  std::string source;       // a twin's system; "" for a table
};

// The systems (BENCH1 ...), then their twins (BENCH1T ...).
std::vector<BenchSystem> BenchSystems(int systems);
std::vector<BenchSystem> BenchTwins(int systems);

// The description of a column of the systems' tables as a search reports
// it: the catalog's for the text columns (F01, or f01 as PostgreSQL names it:
// "字段1"), "IDNO" for the record identifier; any other column's own name.
std::string SearchedDescription(std::string_view column);

// One value of a row.
struct Cell {
  enum class Kind { kNull, kInteger, kText };
  Kind kind = Kind::kNull;
  std::int64_t integer = 0;
  std::string_view text;

  static Cell null() { return {}; }
  static Cell of(std::int64_t value) { return {Kind::kInteger, value, {}}; }
  static Cell of(std::string_view value) { return {Kind::kText, 0, value}; }
};

// Where a data set is written: statements and rows, each for a database
// ("TESK_SYS" or "TESK_DATA"). Every call returns false on failure, with
// error() telling why; the writer stops at the first.
class DataSetSink {
 public:
  virtual ~DataSetSink() = default;
  // A statement without rows (CREATE TABLE, CREATE VIEW).
  [[nodiscard]] virtual bool execute(std::string_view database, const std::string& sql) = 0;
  // Starts the rows of TABLE with these columns; rows follow, then endRows.
  [[nodiscard]] virtual bool beginRows(std::string_view database, std::string_view table,
                                       std::span<const std::string> columns) = 0;
  [[nodiscard]] virtual bool row(std::span<const Cell> cells) = 0;
  [[nodiscard]] virtual bool endRows() = 0;
  virtual std::string error() const = 0;
};

// Told how far the records are written: WRITTEN of TOTAL (of every system).
using WriteProgress = std::function<void(std::int64_t written, std::int64_t total)>;

// Writes the whole data set of SHAPE to SINK: the stored tables (SMTN, SMCN,
// XTJS), the systems' tables and their twins, then every row, telling
// PROGRESS (when given) every few thousand records.
[[nodiscard]] bool WriteDataSet(const DataSetShape& shape, DataSetSink& sink,
                                const WriteProgress& progress = {});

// The statements that drop what WriteDataSet made in DATABASE, views first.
std::vector<std::string> DropStatements(const DataSetShape& shape, std::string_view database);

}  // namespace pavex::bench
