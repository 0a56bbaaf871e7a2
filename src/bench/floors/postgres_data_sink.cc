/*
 * Writes rows to PostgreSQL with COPY, inside one transaction that open begins and commit ends.
 * beginRows selects the schema and puts the connection into copy mode, row collects lines of text
 * in data_, flush hands them to libpq, and endRows sends the rest and reads the server's answer.
 * Between beginRows and endRows the connection takes copy data alone, so execute and commit belong
 * outside that pair. A sink destroyed before commit rolls its transaction back.
 */
#include "bench/postgres_data_sink.h"

#include <libpq-fe.h>

#include <cctype>

#include "bench/floors/pq_connection.h"

namespace pavex::bench {
namespace {

// Bytes of COPY data handed to libpq at a time.
constexpr size_t kCopyChunk = 1 << 16;

// VALUE as a field of COPY's text format.
void AppendCopyText(std::string_view value, std::string* line) {
  for (const char c : value) {
    switch (c) {
      // A backslash starts an escape in this format, so the text \N goes out as \\N and is not
      // read as NULL.
      case '\\':
        *line += "\\\\";
        break;
      case '\t':
        *line += "\\t";
        break;
      case '\n':
        *line += "\\n";
        break;
      case '\r':
        *line += "\\r";
        break;
      default:
        *line += c;
    }
  }
}

// NULL becomes \N and an empty text an empty field, so the server can tell them apart.
void AppendCopyCell(const Cell& cell, std::string* line) {
  switch (cell.kind) {
    case Cell::Kind::kNull:
      *line += "\\N";
      break;
    case Cell::Kind::kInteger:
      *line += std::to_string(cell.integer);
      break;
    case Cell::Kind::kText:
      AppendCopyText(cell.text, line);
      break;
  }
}

// The schema of DATABASE ("TESK_DATA" is tesk_data).
std::string SchemaOf(std::string_view database) {
  std::string schema(database);
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : schema) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return schema;
}

class Sink final : public PostgresDataSink {
 public:
  explicit Sink(PGconn* connection) : connection_(connection) {}
  ~Sink() override {
    if (open_) (void)run("Rollback");
    PQfinish(connection_);
  }

  bool start() {
    open_ = run("Set client_encoding To 'UTF8'") && run("Begin");
    return open_;
  }

  bool execute(std::string_view database, const std::string& sql) override {
    return select(database) && run(sql.c_str());
  }

  bool beginRows(std::string_view database, std::string_view table,
                 std::span<const std::string> columns) override {
    if (!select(database)) return false;
    std::string sql = "Copy " + std::string(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += ") From Stdin";
    PGresult* result = PQexec(connection_, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    return ok || fail();
  }

  bool row(std::span<const Cell> cells) override {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) data_ += '\t';
      AppendCopyCell(cells[i], &data_);
    }
    data_ += '\n';
    // Data goes out once it reaches 65536 bytes, so a chunk may run over by part of a row. Until
    // then true means only that the row is buffered.
    return data_.size() < kCopyChunk || flush();
  }

  bool endRows() override {
    if (!flush() || PQputCopyEnd(connection_, nullptr) != 1) return fail();
    bool ok = true;
    // libpq takes no new command until PQgetResult has returned null, so the loop goes on after a
    // failed result.
    while (PGresult* result = PQgetResult(connection_)) {
      ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
      PQclear(result);
    }
    return ok || fail();
  }

  bool commit() override {
    // Cleared first, so that the destructor sends no Rollback after a Commit, even a failed one.
    open_ = false;
    return run("Commit");
  }

  std::string error() const override { return error_; }

 private:
  bool select(std::string_view database) {
    const std::string schema = SchemaOf(database);
    if (schema == selected_) return true;
    selected_ = schema;
    return run(("Set search_path To \"" + schema + "\"").c_str());
  }
  bool run(const char* sql) {
    PGresult* result = PQexec(connection_, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok || fail();
  }
  bool flush() {
    const bool ok = data_.empty() ||
                    PQputCopyData(connection_, data_.data(), static_cast<int>(data_.size())) == 1;
    data_.clear();
    return ok || fail();
  }
  bool fail() {
    // The first message is kept: once a transaction has failed, PostgreSQL refuses further
    // commands with an error that hides the cause.
    if (error_.empty()) error_ = PQerrorMessage(connection_);
    return false;
  }

  PGconn* connection_;
  bool open_ = false;
  std::string selected_;
  std::string data_;
  std::string error_;
};

}  // namespace

std::unique_ptr<PostgresDataSink> PostgresDataSink::open(const std::string& connection,
                                                         std::string* error) {
  PGconn* pq = PQconnectdb(PqConnectionString(connection).c_str());
  if (!pq || PQstatus(pq) != CONNECTION_OK) {
    *error = pq ? PQerrorMessage(pq) : "no memory";
    PQfinish(pq);
    return nullptr;
  }
  auto sink = std::make_unique<Sink>(pq);
  if (!sink->start()) {
    *error = sink->error();
    return nullptr;
  }
  return sink;
}

}  // namespace pavex::bench
