// One statement run by the host on a connection of its own, and what the
// script sees of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/script/command_table.h"

namespace pavex::host {

// Whether STATEMENT is a query: its first word is SELECT, WITH or VALUES
// (in any case, after blanks and opening parentheses).
bool IsQuery(std::string_view statement);

// Selects DATABASE on connection HDBC and runs STATEMENT there (both UTF-8).
// A query gives its rows, an array of arrays with each value as stored: a
// JSON integer, a JSON number, a string or null; any other statement gives
// null. Fails with the library's reason when the database cannot be
// selected or the statement fails.
Outcome RunSql(std::int32_t hdbc, std::string_view database, std::string_view statement);

}  // namespace pavex::host
