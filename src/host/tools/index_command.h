// pavex index: trigram indexes that serve the component's unchanged search
// statements (Like '%word%') where the database engine offers them.
//
//   pavex index (--db DIR | --target TARGET) [--system TABLE]... [--drop]
//
// On PostgreSQL it makes (or with --drop removes) one pg_trgm GIN index per
// column that a search can place in its condition: every field chosen in
// XTJS for a registered system (a table of SMTN), not the record-id column.
// The extension is made when the account may, else the tool says how.
// Idempotent: what is there already is left alone and reported so. Names
// that are not plain identifiers are refused. SQLite and MariaDB have no
// index that serves Like '%word%': the tool says so and changes nothing.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace pavex::host {

// Runs the tool with ARGS (after the command's name); the report on OUT,
// diagnostics and the progress line on ERR. 0 on success (also when the
// engine has no such index), 1 on a failure, 2 on a usage error.
int RunIndex(std::span<const std::string> args, std::ostream& out, std::ostream& err);

int RunIndexCommand(int argc, char** argv);

}  // namespace pavex::host
