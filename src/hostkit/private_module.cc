#include "hostkit/private_module.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace pavex::host {
namespace {

// The folder of the binary this code is built into: the command, or a
// module that loads another one.
std::filesystem::path FolderOfThisBinary() {
  Dl_info info;
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&FolderOfThisBinary), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) != 0 &&
      map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
    return std::filesystem::path(map->l_name).parent_path();
  }
  // The program itself has no name in its link map.
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Where FILE lies: beside this binary (the build folder; a module in the
// private folder), else in the private folder beneath an installed
// command's bin folder. "" when in neither.
std::string ModulePath(const char* file) {
  const std::filesystem::path here = FolderOfThisBinary();
  for (const std::filesystem::path& folder : {here, here / PAVEX_MODULES_FROM_BIN}) {
    std::error_code ec;
    const std::filesystem::path path = (folder / file).lexically_normal();
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  return {};
}

}  // namespace

void* LoadPrivateModule(const PrivateModule& module, std::string* error) {
  const std::string what = module.what;
  const std::string path = ModulePath(module.file);
  if (path.empty()) {
    *error = what + " is not installed (install the " + module.package + " package)";
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // There, but a library it needs is not.
    const char* reason = dlerror();
    *error = what + " cannot be loaded (" + (reason != nullptr ? reason : path) +
             "; reinstall the " + module.package + " package)";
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
