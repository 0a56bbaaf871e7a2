// The floors of the server targets, on the servers' own client libraries
// (libpq, MariaDB Connector/C), and the writer of the data set on
// PostgreSQL, on libpq. They are in the module pavex-bench-floors.so
// (the package pavex-bench-floors, bench/floors/), so that the pavex command
// needs neither library: only a bench on a server loads it.
#pragma once

#include <memory>
#include <string>

#include "bench/floor.h"
#include "bench/postgres_data_sink.h"

namespace pavex::bench {

// What the module gives the bench. It is of the command's own build (see
// host::LoadPrivateModule), so the two share these C++ types.
class ServerFloors {
 public:
  // The floor on PostgreSQL through libpq, for the ODBC connection string
  // CONNECTION (its server, port, database, user and password), with the
  // schemas of "TESK_DATA" and "TESK_SYS" on the search path. nullptr with
  // *error set when it cannot connect.
  virtual std::unique_ptr<Floor> openPostgres(const std::string& connection,
                                              std::string* error) const = 0;
  // The floor on MariaDB through its C client library (Connector/C), for the
  // ODBC connection string CONNECTION (its server or socket, port, user and
  // password), in the database of "TESK_DATA" with the library's session
  // mode. nullptr with *error set when it cannot connect.
  virtual std::unique_ptr<Floor> openMariaDb(const std::string& connection,
                                             std::string* error) const = 0;
  // The writer of the data set on the PostgreSQL server of CONNECTION, by
  // COPY on libpq (PostgresDataSink::open).
  virtual std::unique_ptr<PostgresDataSink> openPostgresDataSink(const std::string& connection,
                                                                 std::string* error) const = 0;
  // The client libraries by name and version: "PostgreSQL libpq 150004",
  // "MariaDB Connector/C 3.3.8".
  virtual std::string postgresClient() const = 0;
  virtual std::string mariaDbClient() const = 0;

 protected:
  ~ServerFloors() = default;
};

// The module's entry: extern "C" const ServerFloors* PavexServerFloors().
inline constexpr char kServerFloorsEntry[] = "PavexServerFloors";
using ServerFloorsEntry = const ServerFloors* (*)();

// The module, loaded; nullptr with *error set to one line naming the
// package to install when it is not there.
[[nodiscard]] const ServerFloors* LoadServerFloors(std::string* error);

}  // namespace pavex::bench
