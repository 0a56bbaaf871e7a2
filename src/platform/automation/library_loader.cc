/*
 * Opens shared libraries with dlopen and remembers each handle by its path under a mutex.
 */
#include "library_loader.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace pavex::automation {

void* loadLibrary(const std::filesystem::path& path) {
  static std::mutex mutex;
  static auto* loaded = new std::map<std::filesystem::path, void*>;  // never freed: never unloaded
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto found = loaded->find(path); found != loaded->end()) return found->second;
  void* library = ::dlopen(path.c_str(), RTLD_NOW);
  // A failed load is not remembered, so the next call with that path tries dlopen again.
  if (library) loaded->emplace(path, library);
  return library;
}

void* findExport(void* library, const char* name) { return ::dlsym(library, name); }

}  // namespace pavex::automation
