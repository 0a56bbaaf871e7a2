/*
 * Makes objects of registered classes and runs the registration entries of server libraries. A
 * ProgID is turned into a CLSID, the registration store gives the library for it, and the
 * library's DllGetClassObject gives the factory that makes the object. The first step that fails
 * ends the call with its own code.
 */
#include "pavex/automation/activation.h"

#include <system_error>

#include "guard.h"
#include "library_loader.h"
#include "pavex/automation/class_factory.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/registration_store.h"

namespace pavex::automation {

namespace {

// The export `name` of the library at `path`: CO_E_DLLNOTFOUND when the
// library cannot be loaded, CO_E_ERRORINDLL when it lacks the export.
HRESULT findLibraryExport(const std::filesystem::path& path, const char* name, void** address) {
  void* library = loadLibrary(path);
  if (!library) return CO_E_DLLNOTFOUND;
  *address = findExport(library, name);
  return *address ? S_OK : CO_E_ERRORINDLL;
}

HRESULT callEntry(const std::filesystem::path& path, const char* name) {
  return guarded([&] {
    std::error_code error;
    // Made absolute first, so that the loader gets a full path whatever the current folder is.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return CO_E_DLLNOTFOUND;
    void* address = nullptr;
    if (HRESULT hr = findLibraryExport(absolute, name, &address); FAILED(hr)) return hr;
    return reinterpret_cast<DllEntryFunction>(address)();
  });
}

}  // namespace

HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return guarded([&] {
    ServerEntry entry;
    if (HRESULT hr = lookupServer(clsid, &entry); FAILED(hr)) return hr;
    void* address = nullptr;
    if (HRESULT hr = findLibraryExport(entry.libraryPath, "DllGetClassObject", &address);
        FAILED(hr)) {
      return hr;
    }
    ComPtr<IClassFactory> factory;
    const auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(address);
    if (HRESULT hr = getClassObject(clsid, IID_IClassFactory, factory.putVoid()); FAILED(hr)) {
      return hr;
    }
    // A server may report success and still give no factory; this keeps the call below from going
    // through null.
    if (!factory) return E_UNEXPECTED;
    // The null outer object means that the instance is not aggregated.
    return factory->CreateInstance(nullptr, iid, object);
  });
}

HRESULT createInstance(std::u16string_view progId, const IID& iid, void** object) {
  // Checked and cleared here as well, because the ProgID lookup can fail before the other overload
  // runs.
  if (!object) return E_POINTER;
  *object = nullptr;
  CLSID clsid;
  if (HRESULT hr = clsidFromProgId(progId, &clsid); FAILED(hr)) return hr;
  return createInstance(clsid, iid, object);
}

HRESULT registerLibrary(const std::filesystem::path& path) {
  return callEntry(path, "DllRegisterServer");
}

HRESULT unregisterLibrary(const std::filesystem::path& path) {
  return callEntry(path, "DllUnregisterServer");
}

}  // namespace pavex::automation
