// The command line of `pavex search`:
//
//   pavex search (--db DIR | --target TARGET) [--system TABLE[=DESCRIPTION]]...
//                [--progress=auto|always|never] [--] PHRASE...
//
// The words of PHRASE are joined by single blanks: `pavex search --db d 北京
// 采购` searches for records with a field holding both words.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/tools/catalog_systems.h"
#include "host/tools/progress_line.h"
#include "hostkit/command_words.h"

namespace pavex::host {

inline constexpr char kSearchUsage[] =
    "usage: pavex search (--db DIR | --target TARGET) [--system TABLE[=DESCRIPTION]]...\n"
    "                    [--progress=auto|always|never] [--] PHRASE...";

struct SearchOptions {
  std::string target;
  std::string directory;  // the folder of --db; empty with --target
  // The systems named with --system, in order; empty: those of the catalog.
  std::vector<SystemChoice> systems;
  std::string phrase;
  ProgressMode progress = ProgressMode::kAuto;
};

// Reads ARGS, the words after "search": kRun with *options holding what to
// search, kHelp, or kUsageError with *error saying what is wrong.
[[nodiscard]] CommandRequest ParseSearchOptions(std::span<const std::string> args,
                                                SearchOptions* options, std::string* error);

}  // namespace pavex::host
