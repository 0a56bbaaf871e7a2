// Stands in for the ODBC backend (odbc_backend.cc) until it is built.
#include "backend.h"

namespace zavazaz {

Status openOdbcConnection(std::string_view, std::unique_ptr<Connection>*) {
  return Status::error("odbc: targets are not supported by this build of zavazaz");
}

}  // namespace zavazaz
