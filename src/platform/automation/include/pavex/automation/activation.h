// Activation: making an object of a registered class, as CoCreateInstance
// does for an in-process server, and registering a server library.
//
// A server library is loaded with dlopen (RTLD_NOW) the first time it is
// needed and stays loaded for the rest of the process: an unload would only
// ever be allowed when its DllCanUnloadNow says S_OK, and nothing here needs
// the memory back. These functions may be called from any thread; the
// object belongs to the thread that creates it.
#pragma once

#include <filesystem>
#include <string_view>

#include "pavex/automation/export.h"
#include "pavex/automation/guid.h"
#include "pavex/automation/hresult.h"

namespace pavex::automation {

// The exports of an in-process server library:
//   extern "C" HRESULT DllGetClassObject(const GUID& clsid, const GUID& iid, void** out);
//   extern "C" HRESULT DllCanUnloadNow();
//   extern "C" HRESULT DllRegisterServer();
//   extern "C" HRESULT DllUnregisterServer();
using DllGetClassObjectFunction = HRESULT (*)(const GUID& clsid, const GUID& iid, void** out);
using DllEntryFunction = HRESULT (*)();

// Makes an object of class `clsid` and stores its pointer for `iid` in
// *object (nullptr on failure): looks the class up in the registration
// store, loads its library, asks its DllGetClassObject for the class
// factory and calls CreateInstance. REGDB_E_CLASSNOTREG when the class is
// not registered; CO_E_DLLNOTFOUND when its library cannot be loaded;
// CO_E_ERRORINDLL when the library lacks DllGetClassObject; else what the
// library returns. E_POINTER when object is null.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT createInstance(const CLSID& clsid, const IID& iid,
                                                          void** object);
// The same by ProgID (clsidFromProgId first, with its failures).
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT createInstance(std::u16string_view progId,
                                                          const IID& iid, void** object);

// Loads the server library at `path` (made absolute first) and calls its
// DllRegisterServer or DllUnregisterServer: what `pavex register` and
// `pavex unregister` do. CO_E_DLLNOTFOUND when it cannot be loaded,
// CO_E_ERRORINDLL when it lacks the export; else what the export returns.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT registerLibrary(const std::filesystem::path& path);
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT unregisterLibrary(const std::filesystem::path& path);

}  // namespace pavex::automation
