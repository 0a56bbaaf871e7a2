#include "pavex/automation/self_registration.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "guard.h"
#include "pavex/automation/registration_store.h"

namespace pavex::automation {

namespace {

// "<library>.<class>", and with ".<major version>" after it.
std::u16string progIdOf(const TypeLibraryDescription& library, const ClassDescription& coclass) {
  std::u16string progId(library.name);
  progId += u'.';
  progId += coclass.name;
  return progId;
}

std::u16string versionedProgIdOf(const TypeLibraryDescription& library,
                                 const ClassDescription& coclass) {
  const std::string major = std::to_string(library.version.major);
  return progIdOf(library, coclass) + u'.' + std::u16string(major.begin(), major.end());
}

}  // namespace

HRESULT libraryPathOf(const void* address, std::filesystem::path* path) {
  if (!path) return E_POINTER;
  return guarded([&] {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return E_FAIL;
    // An absolute name is kept as the library was loaded by it: usually its
    // soname link, which stays right when a package upgrade replaces the
    // versioned file behind it. A relative name is relative to the directory
    // the process was in, so the file itself is what the store must name.
    const std::filesystem::path loaded(info.dli_fname);
    if (loaded.is_absolute()) {
      *path = loaded.lexically_normal();
      return S_OK;
    }
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(info.dli_fname, nullptr), ::free);
    if (!resolved) return E_FAIL;
    *path = resolved.get();
    return S_OK;
  });
}

HRESULT registerTypeLibrary(const TypeLibraryDescription& library, const void* addressInLibrary) {
  std::filesystem::path path;
  if (HRESULT hr = libraryPathOf(addressInLibrary, &path); FAILED(hr)) return hr;
  return guarded([&] {
    for (const ClassDescription& coclass : library.classes) {
      if (coclass.creation != ClassCreation::kCreatable) continue;
      ServerEntry entry;
      entry.clsid = coclass.clsid;
      entry.name = coclass.name;
      entry.libraryPath = path;
      entry.threadingModel = ThreadingModel::kApartment;
      entry.progId = versionedProgIdOf(library, coclass);
      entry.versionIndependentProgId = progIdOf(library, coclass);
      entry.typeLibrary = library.id;
      entry.typeLibraryVersion = library.version;
      if (HRESULT hr = registerServer(entry); FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

HRESULT unregisterTypeLibrary(const TypeLibraryDescription& library) {
  HRESULT removed = S_FALSE;
  for (const ClassDescription& coclass : library.classes) {
    const HRESULT hr = unregisterServer(coclass.clsid);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) removed = S_OK;
  }
  return removed;
}

}  // namespace pavex::automation
