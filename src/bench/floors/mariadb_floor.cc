// The floor on MariaDB's own client library (Connector/C).
#include <mysql.h>

#include <cstdlib>

#include "bench/floors/client_floors.h"
#include "bench/odbc_attributes.h"

namespace pavex::bench {
namespace {

// Owns the connection and closes it when destroyed. run and visit take each statement the same
// way: select its database, send it, store the result, walk the rows, free the result. The first
// failure ends the call with false and leaves the server's message in error_.
class MariaDbFloor final : public Floor {
 public:
  explicit MariaDbFloor(MYSQL* connection) : connection_(connection) {}
  ~MariaDbFloor() override { mysql_close(connection_); }

  bool run(std::span<const std::string> statements, std::uint64_t* bytes) override {
    std::uint64_t read = 0;
    for (const std::string& sql : statements) {
      if (!selectDatabaseOf(sql)) return fail();
      // The whole result at once, as the libpq floor reads it.
      if (mysql_real_query(connection_, sql.data(), sql.size()) != 0) return fail();
      MYSQL_RES* result = mysql_store_result(connection_);
      // A statement without a result set gives null here too, so each one passed in must be a
      // query that returns rows.
      if (!result) return fail();
      const unsigned columns = mysql_num_fields(result);
      while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned c = 0; c < columns; ++c) {
          // Each value adds its length and its first byte: "AB" adds 2 + 65 = 67. A NULL is a null
          // pointer of length 0 and adds nothing.
          read += lengths[c] + (row[c] ? static_cast<unsigned char>(row[c][0]) : 0u);
        }
      }
      mysql_free_result(result);
    }
    *bytes = read;
    return true;
  }

  bool visit(std::span<const std::string> statements, ValueVisitor& visitor) override {
    for (const std::string& sql : statements) {
      if (!selectDatabaseOf(sql)) return fail();
      if (mysql_real_query(connection_, sql.data(), sql.size()) != 0) return fail();
      MYSQL_RES* result = mysql_store_result(connection_);
      if (!result) return fail();
      const unsigned columns = mysql_num_fields(result);
      const MYSQL_FIELD* fields = mysql_fetch_fields(result);
      while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        visitor.row();
        for (unsigned c = 0; c < columns; ++c) {
          // A NULL reaches the visitor as an empty view. The views point into the stored result,
          // which is freed after the last row, so a visitor that keeps a value must copy it.
          visitor.value(fields[c].name,
                        row[c] ? std::string_view(row[c], lengths[c]) : std::string_view());
        }
      }
      mysql_free_result(result);
    }
    return true;
  }

  std::string error() const override { return error_; }

  // As the library sets up its sessions: a backslash is an ordinary
  // character, double quotes quote names.
  bool setUp() {
    // Concat extends the modes the session already has; a plain assignment would drop them.
    static constexpr char kMode[] =
        "Set Session sql_mode = Concat(@@sql_mode, ',NO_BACKSLASH_ESCAPES,ANSI_QUOTES')";
    return mysql_real_query(connection_, kMode, sizeof(kMode) - 1) == 0 || fail();
  }

 private:
  // The server sees the current database alone, so each statement runs in
  // the database of its tables, as the library's qualified names reach
  // them: the catalog's (SMTN, SMCN) in "TESK_SYS", all others in
  // "TESK_DATA".
  bool selectDatabaseOf(const std::string& sql) {
    const bool catalog =
        sql.find(" SMTN") != std::string::npos || sql.find(" SMCN") != std::string::npos;
    const char* database = catalog ? "tesk_sys" : "tesk_data";
    // Compares pointers, not text: current_ only ever holds one of the two literals above. A
    // mismatch would merely cost one more selection.
    if (database == current_) return true;
    if (mysql_select_db(connection_, database) != 0) return false;
    // Set only after success, so that a failed selection is tried again.
    current_ = database;
    return true;
  }

  bool fail() {
    error_ = mysql_error(connection_);
    return false;
  }

  MYSQL* connection_;
  const char* current_ = nullptr;  // the database selected last
  std::string error_;
};

}  // namespace

std::unique_ptr<Floor> OpenMariaDbFloor(const std::string& connection, std::string* error) {
  const auto attributes = OdbcAttributes(connection);
  MYSQL* my = mysql_init(nullptr);
  if (!my) {
    *error = "no memory";
    return nullptr;
  }
  // Options must be set before mysql_real_connect to take part in the connection.
  mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const std::string host = FirstAttribute(attributes, {"SERVER", "SERVERNAME"});
  const std::string user = FirstAttribute(attributes, {"UID", "USER"});
  const std::string password = FirstAttribute(attributes, {"PWD", "PASSWORD"});
  const std::string socket = FirstAttribute(attributes, {"SOCKET"});
  const std::string port = FirstAttribute(attributes, {"PORT"});
  // A missing host, port or socket is passed as null or 0, which leaves it to the client library's
  // defaults.
  if (!mysql_real_connect(my, host.empty() ? nullptr : host.c_str(), user.c_str(), password.c_str(),
                          nullptr,
                          port.empty() ? 0 : static_cast<unsigned>(std::atoi(port.c_str())),
                          socket.empty() ? nullptr : socket.c_str(), 0)) {
    *error = mysql_error(my);
    // The message belongs to the handle, so it is copied before the handle is closed.
    mysql_close(my);
    return nullptr;
  }
  // From here on the floor owns the handle, so the failure path below closes it by destroying the
  // floor.
  auto floor = std::make_unique<MariaDbFloor>(my);
  if (!floor->setUp()) {
    *error = floor->error();
    return nullptr;
  }
  return floor;
}

std::string MariaDbClientVersion() { return mysql_get_client_info(); }

}  // namespace pavex::bench
