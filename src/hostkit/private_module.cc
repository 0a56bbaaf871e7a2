#include "hostkit/private_module.h"

#include <dlfcn.h>

#include <string_view>

namespace pavex::host {

void* LoadPrivateModule(const PrivateModule& module, std::string* error) {
  const std::string what = module.what;
  // A bare file name: the dynamic linker looks for it along the run path of
  // the program that asks, which the build gives the command (the build
  // folder, or $ORIGIN/../LIBDIR/pavex when installed).
  void* handle = dlopen(module.file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    const std::string_view words = reason != nullptr ? reason : "";
    // The module itself not found, not one of the libraries it needs.
    if (words.starts_with(std::string(module.file) + ":")) {
      *error = what + " is not installed (install the " + module.package + " package)";
    } else {
      *error = what + " cannot be loaded (" + std::string(words) + "; reinstall the " +
               module.package + " package)";
    }
    return nullptr;
  }
  using VersionFunction = const char* (*)();
  auto version = reinterpret_cast<VersionFunction>(dlsym(handle, kModuleVersionEntry));
  void* entry = dlsym(handle, module.entry);
  if (version == nullptr || entry == nullptr) {
    *error = what + " in " + module.file + " is not a module of pavex (reinstall the " +
             module.package + " package)";
    return nullptr;
  }
  if (std::string_view(version()) != PAVEX_VERSION) {
    *error = what + " is of version " + version() +
             ", this pavex of " PAVEX_VERSION " (install the " + module.package +
             " package of version " PAVEX_VERSION ")";
    return nullptr;
  }
  return entry;
}

}  // namespace pavex::host
