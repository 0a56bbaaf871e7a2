// The floor on PostgreSQL's own client library.
#include <libpq-fe.h>

#include "bench/floors/client_floors.h"
#include "bench/floors/pq_connection.h"

namespace pavex::bench {
namespace {

// Owns the connection and finishes it when destroyed. run and visit execute the statements in
// order, each with its whole result in memory before a value is read, and stop at the first
// failure. setSearchPath comes before both, so that table names without a schema are found.
class PostgresFloor final : public Floor {
 public:
  explicit PostgresFloor(PGconn* connection) : connection_(connection) {}
  ~PostgresFloor() override { PQfinish(connection_); }

  bool run(std::span<const std::string> statements, std::uint64_t* bytes) override {
    std::uint64_t read = 0;
    for (const std::string& sql : statements) {
      PGresult* result = PQexec(connection_, sql.c_str());
      // A command that succeeds without returning rows fails this test as well.
      if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        return fail();
      }
      const int rows = PQntuples(result), columns = PQnfields(result);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const char* text = PQgetvalue(result, r, c);
          // For a NULL, PQgetvalue gives an empty string and not a null pointer, so text[0] can be
          // read and adds 0.
          read += static_cast<std::uint64_t>(PQgetlength(result, r, c)) +
                  static_cast<unsigned char>(text[0]);
        }
      }
      PQclear(result);
    }
    *bytes = read;
    return true;
  }

  bool visit(std::span<const std::string> statements, ValueVisitor& visitor) override {
    for (const std::string& sql : statements) {
      PGresult* result = PQexec(connection_, sql.c_str());
      if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        return fail();
      }
      const int rows = PQntuples(result), columns = PQnfields(result);
      for (int r = 0; r < rows; ++r) {
        visitor.row();
        for (int c = 0; c < columns; ++c) {
          // A NULL and an empty string look alike to the visitor. The views are valid only until
          // PQclear.
          visitor.value(PQfname(result, c),
                        std::string_view(PQgetvalue(result, r, c),
                                         static_cast<size_t>(PQgetlength(result, r, c))));
        }
      }
      PQclear(result);
    }
    return true;
  }

  std::string error() const override { return error_; }

  bool setSearchPath() {
    // The schemas are searched in this order, so a table name present in both is taken from
    // tesk_data.
    PGresult* result = PQexec(connection_, "Set search_path To tesk_data, tesk_sys");
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok || fail();
  }

 private:
  bool fail() {
    error_ = PQerrorMessage(connection_);
    return false;
  }

  PGconn* connection_;
  std::string error_;
};

}  // namespace

std::unique_ptr<Floor> OpenPostgresFloor(const std::string& connection, std::string* error) {
  PGconn* pq = PQconnectdb(PqConnectionString(connection).c_str());
  if (!pq || PQstatus(pq) != CONNECTION_OK) {
    *error = pq ? PQerrorMessage(pq) : "no memory";
    // Even a failed connection has to be finished, after its message is copied; PQfinish accepts
    // null.
    PQfinish(pq);
    return nullptr;
  }
  auto floor = std::make_unique<PostgresFloor>(pq);
  if (!floor->setSearchPath()) {
    *error = floor->error();
    return nullptr;
  }
  return floor;
}

int PostgresClientVersion() { return PQlibVersion(); }

}  // namespace pavex::bench
