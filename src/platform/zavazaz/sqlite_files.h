// The database files of a "sqlite:DIR" target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace zavazaz {

inline constexpr char kSystemDatabase[] = "TESK_SYS";
inline constexpr char kDataDatabase[] = "TESK_DATA";

struct DatabaseFile {
  std::string name;  // a plain identifier
  std::string path;  // absolute: DIR/NAME.db
};

// Creates DIRECTORY (and its parents) when missing and lists its databases:
// "TESK_SYS" first and "TESK_DATA" second, whether their files exist yet or
// not, then every other file NAME.db whose NAME is a plain identifier, in
// byte order of the names. A name equal to a listed one but for case is
// left out: SQL could not tell the two apart.
Status listDatabaseFiles(std::string_view directory, std::vector<DatabaseFile>* files);

}  // namespace zavazaz
