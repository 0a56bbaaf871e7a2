// The modules the pavex command loads when a command needs them: parts that
// bring dependencies of their own (Qt, the database servers' client
// libraries) and come in packages of their own, so that the command itself
// needs none of them.
#pragma once

#include <string>

namespace pavex::host {

// A module of the command, and what to tell a person who lacks it.
struct PrivateModule {
  const char* file;     // its file name, "pavex-desktop.so"
  const char* entry;    // the C function it exports
  const char* what;     // what it gives, for messages: "the desktop host"
  const char* package;  // the Debian package that holds it: "pavex-desktop"
};

// Every module exports, beside its entry, `const char* PavexModuleVersion()`:
// the version of the build it comes from, which must be the command's own
// (a module and the command share C++ types, so they are one build).
inline constexpr char kModuleVersionEntry[] = "PavexModuleVersion";

// The module is looked for where the command's private libraries are:
// beside the binary that asks (the command in a build folder, a module in
// LIBDIR/pavex), else in LIBDIR/pavex beneath an installed command's bin
// folder. Loads it (once; it stays to the
// end of the process) and returns the address of its entry. nullptr with
// *error set to one line for a person when the module is not installed (it
// names the package to install), cannot be loaded (a library it needs is
// missing), lacks its entry, or comes from another version.
[[nodiscard]] void* LoadPrivateModule(const PrivateModule& module, std::string* error);

}  // namespace pavex::host
