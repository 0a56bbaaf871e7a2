// `pavex register` and `pavex unregister`: record the component in the
// registration store, or remove it, so that hosts can create it by its
// programmatic identifier "Pavex.TeskCLS_VornSearch".
//
//   pavex register [--library PATH]
//   pavex unregister [--library PATH]
//
// Without --library they call DllRegisterServer or DllUnregisterServer of
// the component library this command links; with it, those of the server
// library at PATH (loaded for the call). The store is the file
// $PAVEX_REGISTRY, else $XDG_DATA_HOME/pavex/registry, else
// ~/.local/share/pavex/registry; the command says which file it wrote.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace pavex::host {

enum class Registration {
  kRegister,    // DllRegisterServer
  kUnregister,  // DllUnregisterServer
};

// ARGS are the words after "register" or "unregister". Writes what was done
// (the library and the store file) to OUT, problems to ERR. Returns the exit
// status: 0 done, 1 the library or the store failed, 2 a usage error.
int RunRegistration(Registration what, std::span<const std::string> args, std::ostream& out,
                    std::ostream& err);

// The rows of the pavex command's table: ARGV[0] is "register" or
// "unregister"; standard output and standard error as OUT and ERR.
int RunRegisterCommand(int argc, char** argv);
int RunUnregisterCommand(int argc, char** argv);

}  // namespace pavex::host
