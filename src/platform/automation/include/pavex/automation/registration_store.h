// The registration store: which library serves which class, and the
// programmatic identifiers (ProgIDs) of the classes. It stands in for the
// class registrations of the Windows registry.
//
// The store is one text file, readable by a person:
//   $PAVEX_REGISTRY when set and not empty, else
//   $XDG_DATA_HOME/pavex/registry when XDG_DATA_HOME is an absolute path,
//   else ~/.local/share/pavex/registry.
// It holds one section per class and one per ProgID:
//
//   [CLSID {0C3D2E57-...}]
//   Name=TeskCLS_VornSearch
//   InprocServer=/usr/lib/x86_64-linux-gnu/libpavex.so.1
//   ThreadingModel=Apartment
//   ProgID=Pavex.TeskCLS_VornSearch.1
//   VersionIndependentProgID=Pavex.TeskCLS_VornSearch
//   TypeLib={5F1B0E0C-...}
//   TypeLibVersion=1.1
//
//   [ProgID Pavex.TeskCLS_VornSearch]
//   CLSID={0C3D2E57-...}
//   CurVer=Pavex.TeskCLS_VornSearch.1
//
// A missing file is an empty store. Changes rewrite the file as a whole
// through a temporary file that is renamed over it, so a reader sees the old
// or the new store and never half of one; concurrent writers (two `pavex
// register` at once) take turns through a lock file beside it. Sections the
// change is not about, of any kind, are kept; comments are not.
// A file that cannot be read or parsed gives REGDB_E_READREGDB, a file that
// cannot be written REGDB_E_WRITEREGDB (the store is then unchanged); a
// process out of file descriptors E_TOO_MANY_OPEN_FILES.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pavex/automation/export.h"
#include "pavex/automation/guid.h"
#include "pavex/automation/hresult.h"
#include "pavex/automation/type_library.h"

namespace pavex::automation {

enum class ThreadingModel : std::uint8_t {
  kApartment,  // called only on the thread that created the object
  kFree,
  kBoth,
};

// What the store knows of one class.
struct ServerEntry {
  CLSID clsid;
  std::u16string name;                // the class's name, for a person
  std::filesystem::path libraryPath;  // the in-process server, an absolute path
  ThreadingModel threadingModel = ThreadingModel::kApartment;
  std::u16string progId;                    // versioned: "Pavex.TeskCLS_VornSearch.1"
  std::u16string versionIndependentProgId;  // "Pavex.TeskCLS_VornSearch"; may be empty
  GUID typeLibrary;
  TypeLibraryVersion typeLibraryVersion;
};

// The file the store lives in now (the environment is read at each call).
PAVEX_AUTOMATION_API std::filesystem::path registryPath();

// A ProgID as the store accepts it: 1 to 39 ASCII letters, digits, '_' and
// '.', beginning with a letter. ProgIDs compare without regard to case.
PAVEX_AUTOMATION_API bool isValidProgId(std::u16string_view progId);

// Records `entry`, replacing whatever the store held for its CLSID and for
// its ProgIDs (a ProgID of another class moves to this one). E_INVALIDARG
// when a ProgID is not valid, the path is not absolute, or a text holds a
// line break or blanks at an end.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT registerServer(const ServerEntry& entry);

// Removes the class `clsid` and every ProgID that names it. S_FALSE when the
// store held nothing of it.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT unregisterServer(const CLSID& clsid);

// The CLSID that `progId` names. REGDB_E_CLASSNOTREG when the store does not
// know it; CO_E_CLASSSTRING when it is not a valid ProgID or its CLSID text
// is not a GUID. *clsid is untouched on failure.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT clsidFromProgId(std::u16string_view progId,
                                                           CLSID* clsid);

// The entry of `clsid`; REGDB_E_CLASSNOTREG when the store does not know it
// or names no library for it.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT lookupServer(const CLSID& clsid, ServerEntry* entry);

}  // namespace pavex::automation
