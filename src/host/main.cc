// The `pavex` command: the scripted host and the tools around the component.
#include <cstring>
#include <iostream>

#include "bench/bench_command.h"
#include "host/gui/gui_command.h"
#include "host/script/host_command.h"
#include "host/tools/init_db.h"
#include "host/tools/register_command.h"
#include "host/tools/search_command.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
  const char* usage;
};

// One row per subcommand.
constexpr Subcommand kSubcommands[] = {
    {"host", pavex::host::RunHostCommand,
     "host [--script FILE]   the scripted host: commands in, JSON Lines out"},
    {"gui", pavex::host::RunGuiCommand,
     "gui [--db DIR | --target TARGET]   a desktop host on real windows (the demo by default)"},
    {"init-db", pavex::host::RunInitDbCommand,
     "init-db [--demo | --upgrade] (DIR | --target TARGET)   create the tables (and the demo "
     "data), or bring existing ones up to date"},
    {"search", pavex::host::RunSearchCommand,
     "search (--db DIR | --target TARGET) [--system TABLE=DESCRIPTION]... PHRASE   search"},
    {"register", pavex::host::RunRegisterCommand,
     "register [--library PATH]   record the component in the registration store"},
    {"unregister", pavex::host::RunUnregisterCommand,
     "unregister [--library PATH]   remove the component from the registration store"},
    {"bench", pavex::bench::RunBenchCommand,
     "bench [--records N] [--systems S] [--runs R] [--target TARGET] [--json]   measure"
     " the search against the database's own speed"},
};

constexpr int kBadUsage = 2;

void PrintUsage(std::ostream& out) {
  out << "usage: pavex COMMAND [ARGUMENTS]\ncommands:\n";
  for (const Subcommand& subcommand : kSubcommands) out << "  " << subcommand.usage << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kBadUsage;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(std::cout);
    return 0;
  }
  for (const Subcommand& subcommand : kSubcommands) {
    if (std::strcmp(argv[1], subcommand.name) == 0) return subcommand.run(argc - 1, argv + 1);
  }
  std::cerr << "pavex: unknown command " << argv[1] << '\n';
  PrintUsage(std::cerr);
  return kBadUsage;
}
