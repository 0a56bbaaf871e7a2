/*
 * Turns rows into multi-row Insert statements and runs them through the library, inside one
 * transaction that open begins. beginRows prepares the statement's head, row appends to sql_ and
 * counts in pending_, and flush runs what has gathered. endRows must follow the last row, or the
 * rows still pending are not sent. A sink destroyed before commit rolls back.
 */
#include "bench/library_data_sink.h"

#include "hostkit/stored_tables.h"
#include "zavazaz/zavazaz.h"

namespace pavex::bench {
namespace {

// Rows per insertion statement: long enough to cost little per row, short
// enough for every server's statement limits.
constexpr int kRowsPerStatement = 500;

void AppendLiteral(std::string_view text, std::string* sql) {
  *sql += '\'';
  // A quote is doubled, so it's becomes 'it''s'. A backslash passes unchanged, so the session must
  // take it as an ordinary character.
  for (const char c : text) {
    if (c == '\'') *sql += '\'';
    *sql += c;
  }
  *sql += '\'';
}

void AppendCell(const Cell& cell, std::string* sql) {
  switch (cell.kind) {
    case Cell::Kind::kNull:
      *sql += "NULL";
      break;
    case Cell::Kind::kInteger:
      *sql += std::to_string(cell.integer);
      break;
    case Cell::Kind::kText:
      AppendLiteral(cell.text, sql);
      break;
  }
}

class Sink final : public LibraryDataSink {
 public:
  explicit Sink(std::int32_t hdbc) : hdbc_(hdbc) {}
  ~Sink() override {
    if (open_) (void)odbc_RollbackTrans(hdbc_);
  }

  bool start() {
    open_ = odbc_BeginTrans(hdbc_) != 0;
    return open_ || fail();
  }

  bool execute(std::string_view database, const std::string& sql) override {
    return select(database) && run(sql);
  }

  bool beginRows(std::string_view database, std::string_view table,
                 std::span<const std::string> columns) override {
    if (!select(database)) return false;
    head_ = "Insert Into " + std::string(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) head_ += (i ? ", " : "") + columns[i];
    head_ += ") Values ";
    pending_ = 0;
    return true;
  }

  bool row(std::span<const Cell> cells) override {
    // The first row of a statement brings the head, each later one a comma.
    sql_ += pending_ == 0 ? head_ : std::string(", ");
    sql_ += '(';
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) sql_ += ", ";
      AppendCell(cells[i], &sql_);
    }
    sql_ += ')';
    // Of 1200 rows, two statements of 500 go out here and the last 200 through endRows.
    return ++pending_ < kRowsPerStatement || flush();
  }

  bool endRows() override { return flush(); }

  bool commit() override {
    // Cleared first, so that the destructor does not roll back after a commit was tried.
    open_ = false;
    return odbc_CommitTrans(hdbc_) != 0 || fail();
  }

  std::string error() const override { return error_; }

 private:
  bool select(std::string_view database) {
    return sysUseDataBase(hdbc_, std::string(database).c_str()) != 0 || fail();
  }
  bool run(const std::string& sql) { return odbc_ExecSQL(hdbc_, sql.c_str()) != 0 || fail(); }
  bool flush() {
    // Without rows there is nothing to run: an Insert with an empty Values list is not valid SQL.
    if (pending_ == 0) return true;
    pending_ = 0;
    const bool ok = run(sql_);
    sql_.clear();
    return ok;
  }
  bool fail() {
    const char* reason = zvz_LastError(hdbc_);
    error_ = reason && *reason ? reason : "the library gave no reason";
    return false;
  }

  // Borrowed: the sink ends its transaction but never closes the connection.
  const std::int32_t hdbc_;
  bool open_ = false;
  std::string head_;
  std::string sql_;
  int pending_ = 0;
  std::string error_;
};

}  // namespace

std::unique_ptr<LibraryDataSink> LibraryDataSink::open(std::int32_t hdbc, std::string* error) {
  auto sink = std::make_unique<Sink>(hdbc);
  if (!sink->start()) {
    *error = sink->error();
    return nullptr;
  }
  return sink;
}

void DropDataSet(std::int32_t hdbc, const DataSetShape& shape) {
  for (const char* database : {host::kDataDatabase, host::kSystemDatabase}) {
    // A database that cannot be selected is skipped, so its drops do not run in the one selected
    // before.
    if (sysUseDataBase(hdbc, database) == 0) continue;
    for (const std::string& sql : DropStatements(shape, database))
      (void)odbc_ExecSQL(hdbc, sql.c_str());
  }
}

}  // namespace pavex::bench
