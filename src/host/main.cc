// The `pavex` command: the scripted host and the tools around the component.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "bench/bench_command.h"
#include "host/script/host_command.h"
#include "host/tools/index_command.h"
#include "host/tools/init_db.h"
#include "host/tools/register_command.h"
#include "host/tools/search_command.h"
#include "hostkit/desktop_module.h"

namespace {

// PrintUsage prints usage exactly as it stands, so the text repeats the command's name. What run
// returns becomes the exit status, except that Finished turns a 0 into kWriteError when the output
// could not be written.
struct Subcommand {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
  const char* usage;
};

// One row per subcommand.
constexpr Subcommand kSubcommands[] = {
    {"host", pavex::host::RunHostCommand,
     "host [--script FILE] [--ui headless|qt]   the scripted host: commands in, JSON Lines out"},
    {"gui", pavex::host::RunDesktopGui,
     "gui [--db DIR | --target TARGET]   a desktop host on real windows (the demo by default)"},
    {"init-db", pavex::host::RunInitDbCommand,
     "init-db [--demo | --upgrade] (DIR | --target TARGET)   create the tables (and the demo "
     "data), or bring existing ones up to date"},
    {"search", pavex::host::RunSearchCommand,
     "search (--db DIR | --target TARGET) [--format F] [--narrow P]... [--limit N] PHRASE   "
     "search"},
    {"index", pavex::host::RunIndexCommand,
     "index (--db DIR | --target TARGET) [--system TABLE]... [--drop]   trigram indexes for the"
     " search, where the engine has them"},
    {"register", pavex::host::RunRegisterCommand,
     "register [--library PATH]   record the component in the registration store"},
    {"unregister", pavex::host::RunUnregisterCommand,
     "unregister [--library PATH]   remove the component from the registration store"},
    {"bench", pavex::bench::RunBenchCommand,
     "bench [--records N] [--systems S] [--runs R] [--target TARGET] [--json]   measure"
     " the search against the database's own speed"},
};

// Exit status when no command is given or its name is unknown.
constexpr int kBadUsage = 2;
// Used only where the command itself returned 0.
constexpr int kWriteError = 1;

// The caller picks the stream: standard output when help was asked for, standard error when the
// command is missing.
void PrintUsage(std::ostream& out) {
  out << "usage: pavex COMMAND [ARGUMENTS]\n"
         "       pavex help COMMAND | --help | --version\n"
         "commands:\n";
  for (const Subcommand& subcommand : kSubcommands) out << "  " << subcommand.usage << '\n';
  out << "`pavex help COMMAND` or `pavex COMMAND --help` tells more; see also pavex(1).\n";
}

// Matches the whole name, case included. The result points into the static table and is null for
// an unknown name.
const Subcommand* Find(const char* name) {
  for (const Subcommand& subcommand : kSubcommands) {
    if (std::strcmp(name, subcommand.name) == 0) return &subcommand;
  }
  return nullptr;
}

int Unknown(const char* name) {
  std::cerr << "pavex: unknown command " << name << "\nTry 'pavex --help'.\n";
  return kBadUsage;
}

// What the command said on standard output must have reached it: a write
// that failed (a full disk, `>/dev/full`) is an error, as in every GNU tool.
int Finished(int status) {
  // Flushed before stdout, since what the C++ stream still holds may have to pass through the C
  // buffer.
  std::cout.flush();
  if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good()) return status;
  // Kept before anything is printed to std::cerr, which could change errno. It may be 0 when the
  // failure came earlier, hence the fallback text.
  const int error = errno;
  std::cerr << "pavex: cannot write the output: "
            << (error != 0 ? std::strerror(error) : "write error") << '\n';
  // A command's own failure outranks the write error: 2 stays 2, while 0 becomes 1.
  return status == 0 ? kWriteError : status;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kBadUsage;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    PrintUsage(std::cout);
    return 0;
  }
  if (first == "--version" || first == "-V") {
    std::cout << "pavex " << PAVEX_VERSION << '\n';
    return 0;
  }
  if (first == "help") {
    if (argc < 3) {
      PrintUsage(std::cout);
      return 0;
    }
    const Subcommand* subcommand = Find(argv[2]);
    if (!subcommand) return Unknown(argv[2]);
    // A writable array, because run takes char** and a string literal does not convert to char*.
    char help[] = "--help";
    // Turns `help search` into `search --help`. The closing null follows the convention of argv
    // and is not counted in the 2.
    char* words[] = {argv[2], help, nullptr};
    return subcommand->run(2, words);
  }
  // Shifts the program's name away: for `pavex search --limit 5 x`, argc goes from 5 to 4 and
  // argv[0] is "search".
  if (const Subcommand* subcommand = Find(argv[1])) return subcommand->run(argc - 1, argv + 1);
  return Unknown(argv[1]);
}

}  // namespace

// Wrapping Run here puts each of its return paths, help and version included, through the output
// check.
int main(int argc, char** argv) { return Finished(Run(argc, argv)); }
