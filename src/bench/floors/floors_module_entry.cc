// The entry of the module pavex-bench-floors.so: the floors on PostgreSQL and
// MariaDB, for the bench of the pavex command that loads it
// (bench/server_floors.h).
#include "bench/floors/client_floors.h"
#include "bench/server_floors.h"

namespace pavex::bench {
namespace {

class ClientFloors final : public ServerFloors {
 public:
  std::unique_ptr<Floor> openPostgres(const std::string& connection,
                                      std::string* error) const override {
    return OpenPostgresFloor(connection, error);
  }
  std::unique_ptr<Floor> openMariaDb(const std::string& connection,
                                     std::string* error) const override {
    return OpenMariaDbFloor(connection, error);
  }
  std::unique_ptr<PostgresDataSink> openPostgresDataSink(const std::string& connection,
                                                         std::string* error) const override {
    return PostgresDataSink::open(connection, error);
  }
  std::string postgresClient() const override {
    return "PostgreSQL libpq " + std::to_string(PostgresClientVersion());
  }
  std::string mariaDbClient() const override {
    return "MariaDB Connector/C " + MariaDbClientVersion();
  }
};

}  // namespace
}  // namespace pavex::bench

extern "C" {

__attribute__((visibility("default"))) const char* PavexModuleVersion() { return PAVEX_VERSION; }

__attribute__((visibility("default"))) const pavex::bench::ServerFloors* PavexServerFloors() {
  static const pavex::bench::ClientFloors floors;
  return &floors;
}

}  // extern "C"
