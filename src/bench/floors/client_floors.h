// The floors of the module pavex-bench-floors.so, each on a server's own
// client library (see bench/server_floors.h for what they do).
#pragma once

#include <memory>
#include <string>

#include "bench/floor.h"

namespace pavex::bench {

std::unique_ptr<Floor> OpenPostgresFloor(const std::string& connection, std::string* error);
// The version of libpq, as PQlibVersion gives it (150004 for 15.4).
int PostgresClientVersion();

std::unique_ptr<Floor> OpenMariaDbFloor(const std::string& connection, std::string* error);
// The version of Connector/C ("3.3.8", say).
std::string MariaDbClientVersion();

}  // namespace pavex::bench
