// Server libraries, loaded once per path and kept for the life of the process.
#pragma once

#include <filesystem>

namespace pavex::automation {

// The handle of the library at `path` (dlopen with RTLD_NOW the first time),
// or nullptr when it cannot be loaded. Thread-safe.
void* loadLibrary(const std::filesystem::path& path);

// The address of the export `name` of a loaded library, or nullptr.
void* findExport(void* library, const char* name);

}  // namespace pavex::automation
