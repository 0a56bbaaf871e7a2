// The command line of `pavex search`:
//
//   pavex search (--db DIR | --target TARGET) [--system TABLE[=DESCRIPTION]]...
//                [--narrow PHRASE]... [--format text|jsonl|csv|tsv] [--limit N]
//                [--quiet] [--progress=auto|always|never] [--] PHRASE...
//
// The words of PHRASE are joined by single blanks: `pavex search --db d 北京
// 采购` searches for records with a field holding both words. Each option
// but --system and --narrow may be given once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hitformats/hit_formats.h"
#include "host/tools/catalog_systems.h"
#include "host/tools/progress_line.h"
#include "hostkit/command_words.h"

namespace pavex::host {

inline constexpr char kSearchUsage[] =
    "usage: pavex search (--db DIR | --target TARGET) [--system TABLE[=DESCRIPTION]]...\n"
    "                    [--narrow PHRASE]... [--format text|jsonl|csv|tsv] [--limit N]\n"
    "                    [--quiet] [--progress=auto|always|never] [--] PHRASE...";

// What `pavex search --help` says after the usage.
inline constexpr char kSearchHelp[] =
    "Searches every system (those of the catalog, or the --system ones in order) for the\n"
    "records with a field holding every word of PHRASE, and prints each found value.\n"
    "  --db DIR, --target TARGET  the databases: a folder of SQLite files (read only), or\n"
    "                             sqlite:DIR or odbc:CONNECTION-STRING\n"
    "  --system TABLE=DESCRIPTION search this system (repeatable; default: the catalog's)\n"
    "  --narrow PHRASE            keep only the records that also hold PHRASE, as the\n"
    "                             component's narrowing does (repeatable, in order)\n"
    "  --format FORMAT            text (grouped by system and record, the default), or one\n"
    "                             line per found value: jsonl, csv (RFC 4180), tsv\n"
    "  --limit N                  stop the search after N records (after N records of\n"
    "                             the last narrowing with --narrow)\n"
    "  -q, --quiet                no progress line and no closing summary\n"
    "  --progress WHEN            the progress line on stderr: auto (on a terminal),\n"
    "                             always or never\n"
    "Exit status: 0 complete; 1 failed; 2 usage error; 3 some system's result is\n"
    "incomplete (a warning names it); 130 interrupted (Ctrl-C).";

struct SearchOptions {
  std::string target;
  std::string directory;  // the folder of --db; empty with --target
  // The systems named with --system, in order; empty: those of the catalog.
  std::vector<SystemChoice> systems;
  std::string phrase;
  // The phrases of --narrow, applied in order after the search.
  std::vector<std::string> narrowings;
  // The shape of the output: empty for the grouped text.
  std::optional<hitformats::HitFormat> format;
  int limit = 0;  // records to stop after; 0: no limit
  bool quiet = false;
  ProgressMode progress = ProgressMode::kAuto;
};

// Reads ARGS, the words after "search": kRun with *options holding what to
// search, kHelp, or kUsageError with *error saying what is wrong.
[[nodiscard]] CommandRequest ParseSearchOptions(std::span<const std::string> args,
                                                SearchOptions* options, std::string* error);

}  // namespace pavex::host
