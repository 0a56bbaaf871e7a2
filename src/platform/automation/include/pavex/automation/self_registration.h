// What a server library's DllRegisterServer and DllUnregisterServer do:
// write or remove the store entries of its classes.
//
//   extern "C" HRESULT DllRegisterServer() {
//     return registerTypeLibrary(kPavexLibrary, &kLibraryAnchor);
//   }
#pragma once

#include <filesystem>

#include "pavex/automation/export.h"
#include "pavex/automation/hresult.h"
#include "pavex/automation/type_library.h"

namespace pavex::automation {

// The file of the loaded shared library that holds `address` (of any of its
// functions or variables), as an absolute path. E_FAIL when no loaded
// library holds it.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT libraryPathOf(const void* address,
                                                         std::filesystem::path* path);

// Registers every creatable class of `library` as served, apartment
// threaded, by the shared library that holds `addressInLibrary`: CLSID ->
// that library and the type library's GUID and version; the ProgIDs
// "<library name>.<class name>" and "<library name>.<class name>.<major
// version>". Failures as registerServer's; E_FAIL as libraryPathOf's.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT
registerTypeLibrary(const TypeLibraryDescription& library, const void* addressInLibrary);

// Removes the entries of every class of `library` and their ProgIDs. S_FALSE
// when the store held none of them (nothing changed).
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT
unregisterTypeLibrary(const TypeLibraryDescription& library);

}  // namespace pavex::automation
