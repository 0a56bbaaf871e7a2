/*
 * Builds the bench's tables, views, catalog rows and records by driving a DataSetSink, and gives
 * up at the first call that returns false. WriteDataSet creates the stored tables, then the
 * systems' tables and their twins, fills the catalog for both, and last writes records for the
 * tables alone. The same small helpers name the columns for the CREATE statements, the catalog,
 * the records and SearchedDescription, so these agree on names and order. DropStatements lists the
 * same objects for removal.
 */
#include "bench/bench_data.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "bench/bench_corpus.h"
#include "hostkit/stored_tables.h"

namespace pavex::bench {
namespace {

using host::kDataDatabase;
using host::kSystemDatabase;

constexpr char kIdColumn[] = "ID00";
constexpr char kIdDescription[] = "编号";

// Turns an index from 0 into a name numbered from 1 with at least two digits: 0 gives F01, 8 gives
// F09, 9 gives F10.
std::string TextColumn(int i) { return (i < 9 ? "F0" : "F") + std::to_string(i + 1); }
std::string TextDescription(int i) { return "字段" + std::to_string(i + 1); }

// A system with a source becomes a view of it, so the source table must have been created before.
// Names go into the SQL unquoted.
std::string MainTableStatement(const BenchSystem& system) {
  if (!system.source.empty()) {
    return "Create View " + system.table + " As Select * From " + system.source;
  }
  std::string sql = "Create Table " + system.table + " (" + kIdColumn + " INTEGER NOT NULL";
  for (int i = 0; i < kTextColumns; ++i) sql += ", " + TextColumn(i) + " VARCHAR(255)";
  return sql + ")";
}

// The tables stand before the twins because WriteDataSet creates them in this order, and a view
// cannot be made before its table.
std::vector<BenchSystem> Everything(int systems) {
  std::vector<BenchSystem> all = BenchSystems(systems);
  for (BenchSystem& twin : BenchTwins(systems)) all.push_back(std::move(twin));
  return all;
}

// Twins get catalog rows just as tables do. With 2 systems, hence 4 entries, and 8 text columns
// this makes 4 rows in SMTN, 4 x 9 = 36 in SMCN and 4 x 8 = 32 in XTJS. The rows of one table are
// ended before the next is begun.
bool WriteCatalog(const std::vector<BenchSystem>& systems, DataSetSink& sink) {
  static const std::string kSmtn[] = {"ST01", "ST02", "ST08", "ST09", "ST10", "ST11"};
  static const std::string kSmcn[] = {"SC01", "SC02", "SC03"};
  static const std::string kXtjs[] = {"CL00", "CLPS", "JS01", "JS02", "JS03"};
  if (!sink.beginRows(kSystemDatabase, "SMTN", kSmtn)) return false;
  for (const BenchSystem& s : systems) {
    // ST09 to ST11 name columns the tables do not have, so that every text
    // column stays a candidate.
    const Cell cells[] = {Cell::of(s.table), Cell::of(s.description), Cell::of(kIdColumn),
                          Cell::of("MAKER"), Cell::of("MADE"),        Cell::of("STATE")};
    if (!sink.row(cells)) return false;
  }
  if (!sink.endRows() || !sink.beginRows(kSystemDatabase, "SMCN", kSmcn)) return false;
  for (const BenchSystem& s : systems) {
    // The identifier column is described here in SMCN, ahead of the text columns, but gets no row
    // in XTJS, which lists the text columns alone.
    const Cell id[] = {Cell::of(s.table), Cell::of(kIdColumn), Cell::of(kIdDescription)};
    if (!sink.row(id)) return false;
    for (int i = 0; i < kTextColumns; ++i) {
      // Cell keeps only a view of its text, so both strings need names that live until row() has
      // returned; a temporary inside the array would be gone by then.
      const std::string column = TextColumn(i), description = TextDescription(i);
      const Cell cells[] = {Cell::of(s.table), Cell::of(column), Cell::of(description)};
      if (!sink.row(cells)) return false;
    }
  }
  if (!sink.endRows() || !sink.beginRows(kDataDatabase, "XTJS", kXtjs)) return false;
  // Runs on from one system to the next, so that no two rows share a CL00: with 8 text columns the
  // second system starts at 9.
  std::int64_t number = 0;
  for (const BenchSystem& s : systems) {
    for (int i = 0; i < kTextColumns; ++i) {
      const std::string column = TextColumn(i), description = TextDescription(i);
      const Cell cells[] = {Cell::of(++number), Cell::of(0), Cell::of(s.table), Cell::of(column),
                            Cell::of(description)};
      if (!sink.row(cells)) return false;
    }
  }
  return sink.endRows();
}

// How often WriteDataSet tells its progress, in records.
constexpr int kProgressStep = 5000;

// The records of the table of system number SYSTEM; *written counts them
// for PROGRESS, out of TOTAL.
bool WriteRecords(int system, const BenchSystem& table, int records, DataSetSink& sink,
                  const WriteProgress& progress, std::int64_t total, std::int64_t* written) {
  std::vector<std::string> columns = {kIdColumn};
  for (int i = 0; i < kTextColumns; ++i) columns.push_back(TextColumn(i));
  if (!sink.beginRows(kDataDatabase, table.table, columns)) return false;
  BenchRecord record;
  std::array<Cell, kTextColumns + 1> cells;
  for (int number = 1; number <= records; ++number) {
    MakeRecord(system, number, &record);
    cells[0] = Cell::of(static_cast<std::int64_t>(number));
    for (int i = 0; i < kTextColumns; ++i) {
      // The cell points into record, which the next MakeRecord overwrites, so the row must reach
      // the sink within this turn of the loop. A missing value becomes NULL, not empty text.
      cells[i + 1] = record[i] ? Cell::of(std::string_view(*record[i])) : Cell::null();
    }
    if (!sink.row(cells)) return false;
    // The count belongs to the caller and runs on over the systems. For 2 systems of 6000 records
    // the calls come at 5000 and 10000 of 12000; the end itself is not told unless the total is a
    // multiple of the step.
    if (++*written % kProgressStep == 0 && progress) progress(*written, total);
  }
  return sink.endRows();
}

}  // namespace

std::string SearchedDescription(std::string_view column) {
  // PostgreSQL names a result's columns in lower case.
  const auto same = [column](std::string_view name) {
    // Only the characters of column are raised, so name has to be upper case already. Giving both
    // ends makes a difference in length a mismatch: neither "F0" nor "F011" passes for F01.
    return std::equal(column.begin(), column.end(), name.begin(), name.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == b;
    });
  };
  if (same(kIdColumn)) return "IDNO";
  for (int i = 0; i < kTextColumns; ++i) {
    if (same(TextColumn(i))) return TextDescription(i);
  }
  return std::string(column);  // a column of the catalog's statements
}

std::vector<BenchSystem> BenchSystems(int systems) {
  std::vector<BenchSystem> all;
  for (int k = 1; k <= systems; ++k) {
    all.push_back({"BENCH" + std::to_string(k), "基准系统" + std::to_string(k), ""});
  }
  return all;
}

// Derived from BenchSystems, so twin k stands at the same place as its system: BENCH1T has BENCH1
// as its source.
std::vector<BenchSystem> BenchTwins(int systems) {
  std::vector<BenchSystem> all;
  for (const BenchSystem& s : BenchSystems(systems)) {
    all.push_back({s.table + "T", s.description + "副本", s.table});
  }
  return all;
}

bool WriteDataSet(const DataSetShape& shape, DataSetSink& sink, const WriteProgress& progress) {
  for (const host::TableDefinition& table : host::StoredTables()) {
    if (!sink.execute(table.database, table.createStatement)) return false;
    // A stored table may come without a key statement; the sink is then not called for one.
    if (!table.keyStatement.empty() && !sink.execute(table.database, table.keyStatement)) {
      return false;
    }
  }
  const std::vector<BenchSystem> all = Everything(shape.systems);
  for (const BenchSystem& system : all) {
    if (!sink.execute(kDataDatabase, MainTableStatement(system))) return false;
  }
  if (!WriteCatalog(all, sink)) return false;
  // The twins are left out here: being views, they show the rows of their tables without any of
  // their own.
  const std::vector<BenchSystem> tables = BenchSystems(shape.systems);
  // Widened before multiplying: 30000 systems of 100000 records are 3,000,000,000, more than a
  // 32-bit int holds.
  const std::int64_t total = static_cast<std::int64_t>(shape.systems) * shape.records;
  std::int64_t written = 0;
  for (size_t k = 0; k < tables.size(); ++k) {
    // Systems count from 1 in MakeRecord as in the table names, so index 0 is system 1, BENCH1.
    if (!WriteRecords(static_cast<int>(k + 1), tables[k], shape.records, sink, progress, total,
                      &written)) {
      return false;
    }
  }
  return true;
}

// PostgreSQL refuses to drop a table while a view depends on it, hence the twins go before their
// tables. For a database other than kDataDatabase the list holds only the stored tables kept
// there.
std::vector<std::string> DropStatements(const DataSetShape& shape, std::string_view database) {
  std::vector<std::string> statements;
  if (database == kDataDatabase) {
    for (const BenchSystem& twin : BenchTwins(shape.systems)) {
      statements.push_back("Drop View " + twin.table);
    }
    for (const BenchSystem& table : BenchSystems(shape.systems)) {
      statements.push_back("Drop Table " + table.table);
    }
  }
  for (const host::TableDefinition& table : host::StoredTables()) {
    if (table.database == database) statements.push_back("Drop Table " + table.name);
  }
  return statements;
}

}  // namespace pavex::bench
