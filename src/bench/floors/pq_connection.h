// What the bench's two uses of libpq on a PostgreSQL target share: the
// floor and the writer of the data set.
#pragma once

#include <string>
#include <string_view>

namespace pavex::bench {

// The libpq connection string for the ODBC connection string ODBC: its
// server (or socket folder), port, database, user and password.
std::string PqConnectionString(std::string_view odbc);

}  // namespace pavex::bench
