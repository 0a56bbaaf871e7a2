// `pavex init-db`: creates the tables of a host database, and on request the
// demo sample in them.
//
//   pavex init-db [--demo | --upgrade] DIR
//   pavex init-db [--demo | --upgrade] --target TARGET
//
// DIR is the embedded default, the target "sqlite:DIR" (created when
// missing); TARGET is any target of the database-access library. init-db
// never changes a table that is there already: when the database holds any
// of the tables it would create, it creates nothing and says which.
// --upgrade brings the tables of an existing database up to date instead
// (settings_upgrade.h).
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace pavex::host {

enum class InitContents {
  kTablesOnly,  // SMTN, SMCN and XTJS, empty
  kDemo,        // the same tables, plus the demo systems' main tables, filled
};

enum class InitOutcome {
  kCreated,        // everything is created (and filled)
  kRefused,        // some table existed; nothing was changed
  kDatabaseError,  // the target could not be opened or a statement failed;
                   // nothing was kept
};

// Creates the tables of CONTENTS on TARGET in one transaction. *message
// tells what was done, or why nothing was.
[[nodiscard]] InitOutcome InitDatabase(const std::string& target, InitContents contents,
                                       std::string* message);

// The command: ARGS are the words after "init-db". Writes what it did to OUT
// and problems to ERR. Returns the exit status: 0 created (or upgraded), 1
// refused or a database error, 2 a usage error.
int RunInitDb(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The row of the pavex command's table: ARGV[0] is "init-db"; standard output
// and standard error as OUT and ERR.
int RunInitDbCommand(int argc, char** argv);

}  // namespace pavex::host
