/*
 * Loads the floors module and calls its entry to get the ServerFloors object; when the load fails
 * it returns nullptr and leaves the message to the loader.
 */
#include "bench/server_floors.h"

#include "hostkit/private_module.h"

namespace pavex::bench {

const ServerFloors* LoadServerFloors(std::string* error) {
  const host::PrivateModule module{"pavex-bench-floors.so", kServerFloorsEntry,
                                   "the floors module for PostgreSQL and MariaDB",
                                   "pavex-bench-floors"};
  auto entry = reinterpret_cast<ServerFloorsEntry>(host::LoadPrivateModule(module, error));
  return entry != nullptr ? entry() : nullptr;
}

}  // namespace pavex::bench
