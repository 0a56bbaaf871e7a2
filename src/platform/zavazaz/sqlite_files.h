// The database files of a "sqlite:DIR" target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "status.h"

namespace zavazaz {

inline constexpr char kSystemDatabase[] = "TESK_SYS";
inline constexpr char kDataDatabase[] = "TESK_DATA";

struct DatabaseFile {
  std::string name;  // a plain identifier
  std::string path;  // absolute: DIR/NAME.db
};

// Lists the databases of DIRECTORY: "TESK_SYS" first and "TESK_DATA" second,
// then every other file NAME.db whose NAME is a plain identifier, in byte
// order of the names. A name equal to a listed one but for case is left out:
// SQL could not tell the two apart. With kReadWrite DIRECTORY (and its
// parents) is created when missing and the first two are listed whether their
// files exist yet or not; with kReadOnly nothing is created, and a missing
// folder or file of the first two is an error that names it.
Status listDatabaseFiles(std::string_view directory, OpenMode mode,
                         std::vector<DatabaseFile>* files);

}  // namespace zavazaz
