// Chooses the backend of a target by its scheme.
#include <array>

#include "backend.h"

namespace zavazaz {
namespace {

using Opener = Status (*)(std::string_view rest, OpenMode mode,
                          std::unique_ptr<Connection>* connection);

// A target prefix, its colon included, and the function that opens what follows it.
struct Scheme {
  std::string_view prefix;
  Opener open;
};

constexpr std::array kSchemes{
    Scheme{"sqlite:", &openSqliteConnection},
    Scheme{"odbc:", &openOdbcConnection},
};

}  // namespace

Status openConnection(std::string_view target, OpenMode mode,
                      std::unique_ptr<Connection>* connection) {
  for (const Scheme& scheme : kSchemes) {
    if (target.starts_with(scheme.prefix)) {
      // The backend sees only what follows the prefix: "sqlite:/d" reaches it as "/d". An empty
      // rest is passed on as well, for the backend to judge.
      return scheme.open(target.substr(scheme.prefix.size()), mode, connection);
    }
  }
  return Status::error("unknown target \"" + std::string(target) +
                       "\": expected sqlite:DIR or odbc:CONNECTION-STRING");
}

}  // namespace zavazaz
