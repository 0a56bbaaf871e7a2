// The registration store's entries: a CLSID section per class, a ProgID
// section per programmatic identifier.
#include "pavex/automation/registration_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "guard.h"
#include "pavex/text/text.h"
#include "store_file.h"

namespace pavex::automation {

namespace {

constexpr std::string_view kClsidKind = "CLSID";
constexpr std::string_view kProgIdKind = "ProgID";

struct ThreadingModelName {
  ThreadingModel model;
  std::string_view name;
};
// The first entry is also what threadingModelName falls back to, so the order matters.
constexpr ThreadingModelName kThreadingModels[] = {
    {ThreadingModel::kApartment, "Apartment"},
    {ThreadingModel::kFree, "Free"},
    {ThreadingModel::kBoth, "Both"},
};

std::string_view threadingModelName(ThreadingModel model) {
  for (const auto& entry : kThreadingModels) {
    if (entry.model == model) return entry.name;
  }
  // A model outside the table is written as "Apartment", which is also what threadingModelOf makes
  // of a text it does not know.
  return kThreadingModels[0].name;
}

// Another text or a missing one is Apartment, the model of every class here.
ThreadingModel threadingModelOf(const std::string* name) {
  // A null `name` fails the test for every entry and so reaches the default below.
  for (const auto& entry : kThreadingModels) {
    if (name && equalsIgnoringAsciiCase(*name, entry.name)) return entry.model;
  }
  return ThreadingModel::kApartment;
}

std::string versionText(TypeLibraryVersion version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor);
}

// "1.1"; {0, 0} for anything else.
TypeLibraryVersion versionOf(const std::string* text) {
  TypeLibraryVersion version;
  if (!text) return version;
  const char* begin = text->data();
  const char* end = begin + text->size();
  auto [afterMajor, majorError] = std::from_chars(begin, end, version.major);
  // from_chars stops at the first character that is not a digit, so "1.1" leaves `afterMajor` at
  // the dot. The end check must come before the dereference: "1" has nothing there to read. The
  // returns use {} and not `version`, which may already hold a parsed major number.
  if (majorError != std::errc() || afterMajor == end || *afterMajor != '.') return {};
  auto [afterMinor, minorError] = std::from_chars(afterMajor + 1, end, version.minor);
  if (minorError != std::errc() || afterMinor != end) return {};
  return version;
}

// Compares the parsed GUID and not the section's text, so letter case in a hand-edited name cannot
// hide a class from removal or lookup when parseGuid accepts it.
bool isClassSection(const RegistrySection& section, const CLSID& clsid) {
  GUID named;
  return section.isKind(kClsidKind) && SUCCEEDED(parseGuid(section.name, &named)) && named == clsid;
}

// A ProgID section whose CLSID value is `clsid`.
bool namesClass(const RegistrySection& section, const CLSID& clsid) {
  // "CLSID" is both a section kind and the key under which a ProgID section names its class, so
  // one constant serves for both.
  const std::string* value = section.value(kClsidKind);
  GUID named;
  return section.isKind(kProgIdKind) && value && SUCCEEDED(parseGuid(*value, &named)) &&
         named == clsid;
}

bool isProgIdSection(const RegistrySection& section, std::string_view progId) {
  return section.isKind(kProgIdKind) && equalsIgnoringAsciiCase(section.name, progId);
}

// Removes every section of class `clsid`; whether there was one.
bool removeClass(RegistryDocument* document, const CLSID& clsid) {
  const auto removed =
      std::remove_if(document->begin(), document->end(), [&clsid](const RegistrySection& section) {
        return isClassSection(section, clsid) || namesClass(section, clsid);
      });
  // Must be read before the erase, which invalidates `removed`.
  const bool any = removed != document->end();
  document->erase(removed, document->end());
  return any;
}

// Matches by name alone, whichever class the section points to. This is how a ProgID passes from
// one class to another.
void removeProgId(RegistryDocument* document, std::string_view progId) {
  std::erase_if(*document, [progId](const RegistrySection& section) {
    return isProgIdSection(section, progId);
  });
}

// Tells whether the texts can be written and read back unchanged. A path such as "/a\n[CLSID x]"
// would otherwise put a header of its own into the file. The version-independent ProgID may be
// empty, the versioned one may not.
bool isStorableEntry(const ServerEntry& entry) {
  const bool progIdsValid =
      isValidProgId(entry.progId) &&
      (entry.versionIndependentProgId.empty() || isValidProgId(entry.versionIndependentProgId));
  return progIdsValid && entry.libraryPath.is_absolute() &&
         isStorableText(entry.libraryPath.string()) && isStorableText(text::toUtf8(entry.name));
}

// Builds the class section first, then the version-independent ProgID if there is one, then the
// versioned ProgID. An entry therefore yields two or three sections, for example [CLSID {...}],
// [ProgID Pavex.A] and [ProgID Pavex.A.1].
std::vector<RegistrySection> sectionsOf(const ServerEntry& entry) {
  const std::string clsid = formatGuid(entry.clsid);
  const std::string progId = text::toUtf8(entry.progId);
  const std::string independent = text::toUtf8(entry.versionIndependentProgId);
  RegistrySection classSection{std::string(kClsidKind), clsid, {}};
  classSection.values = {
      {"Name", text::toUtf8(entry.name)},
      {"InprocServer", entry.libraryPath.string()},
      {"ThreadingModel", std::string(threadingModelName(entry.threadingModel))},
      {"ProgID", progId},
  };
  if (!independent.empty())
    classSection.values.emplace_back("VersionIndependentProgID", independent);
  classSection.values.emplace_back("TypeLib", formatGuid(entry.typeLibrary));
  classSection.values.emplace_back("TypeLibVersion", versionText(entry.typeLibraryVersion));

  std::vector<RegistrySection> sections{std::move(classSection)};
  if (!independent.empty()) {
    // CurVer names the versioned ProgID. clsidFromProgId does not follow it, so this section needs
    // its own CLSID value.
    sections.push_back(
        {std::string(kProgIdKind), independent, {{"CLSID", clsid}, {"CurVer", progId}}});
  }
  sections.push_back({std::string(kProgIdKind), progId, {{"CLSID", clsid}}});
  return sections;
}

std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Backs the strings of `entry`. If it is too small, getpwuid_r reports an error and the result
  // is an empty path.
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    // `pw_dir` points into `buffer`; the returned path copies it before the buffer goes away.
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path registryPath() {
  // Taken as it stands, so unlike XDG_DATA_HOME it may be a relative path.
  if (const char* path = std::getenv("PAVEX_REGISTRY"); path && *path) return path;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    return std::filesystem::path(data) / "pavex" / "registry";
  }
  const std::filesystem::path home = homeDirectory();
  // Appending to an empty path would give ".local/share/...", a file relative to the current
  // directory.
  if (home.empty()) return {};
  return home / ".local" / "share" / "pavex" / "registry";
}

bool isValidProgId(std::u16string_view progId) {
  if (progId.empty() || progId.size() > 39) return false;
  auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // Digits, '_' and '.' may follow the first letter, so "Pavex.A.1" passes while "1Pavex" and
  // "Pavex Search" do not.
  return isLetter(progId.front()) && std::all_of(progId.begin(), progId.end(), [&](char16_t c) {
           return isLetter(c) || isDigit(c) || c == u'_' || c == u'.';
         });
}

HRESULT registerServer(const ServerEntry& entry) {
  return guarded([&] {
    if (!isStorableEntry(entry)) return E_INVALIDARG;
    const std::vector<RegistrySection> sections = sectionsOf(entry);
    return updateStore([&](RegistryDocument* document) {
      // Old sections must go before the new ones are appended, or the removal would take the new
      // ones too. Clearing the class drops its former ProgIDs; the loop then drops ProgIDs of the
      // same names held by other classes, whose own class sections stay. Removal and insertion
      // share one updateStore call, so they form a single change.
      removeClass(document, entry.clsid);
      for (const RegistrySection& section : sections) {
        if (section.isKind(kProgIdKind)) removeProgId(document, section.name);
      }
      document->insert(document->end(), sections.begin(), sections.end());
      return S_OK;
    });
  });
}

HRESULT unregisterServer(const CLSID& clsid) {
  return guarded([&] {
    // S_FALSE, a success code, tells the caller that the class had no sections.
    return updateStore(
        [&](RegistryDocument* document) { return removeClass(document, clsid) ? S_OK : S_FALSE; });
  });
}

HRESULT clsidFromProgId(std::u16string_view progId, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  if (!isValidProgId(progId)) return CO_E_CLASSSTRING;
  return guarded([&] {
    RegistryDocument document;
    if (HRESULT hr = readStore(&document); FAILED(hr)) return hr;
    const std::string name = text::toUtf8(progId);
    // The first section with this name decides, even when its CLSID is unusable. A missing or
    // malformed value means CO_E_CLASSSTRING, while no section at all means REGDB_E_CLASSNOTREG.
    for (const RegistrySection& section : document) {
      if (!isProgIdSection(section, name)) continue;
      const std::string* value = section.value(kClsidKind);
      return value ? parseGuid(*value, clsid) : CO_E_CLASSSTRING;
    }
    return REGDB_E_CLASSNOTREG;
  });
}

HRESULT lookupServer(const CLSID& clsid, ServerEntry* entry) {
  if (!entry) return E_POINTER;
  return guarded([&] {
    RegistryDocument document;
    if (HRESULT hr = readStore(&document); FAILED(hr)) return hr;
    const auto found =
        std::find_if(document.begin(), document.end(),
                     [&](const RegistrySection& s) { return isClassSection(s, clsid); });
    const RegistrySection* section = found == document.end() ? nullptr : &*found;
    const std::string* library = section ? section->value("InprocServer") : nullptr;
    // A class section without a library counts as not registered. Past this check `section` is not
    // null, which textOf and the reads below rely on.
    if (!library || library->empty()) return REGDB_E_CLASSNOTREG;
    auto textOf = [section](std::string_view key) {
      const std::string* value = section->value(key);
      return value ? text::fromUtf8(*value) : std::u16string();
    };
    // Filled on the side, so `*entry` keeps its old contents when a step before the final
    // assignment fails.
    ServerEntry read;
    read.clsid = clsid;
    read.name = textOf("Name");
    read.libraryPath = *library;
    read.threadingModel = threadingModelOf(section->value("ThreadingModel"));
    read.progId = textOf("ProgID");
    read.versionIndependentProgId = textOf("VersionIndependentProgID");
    if (const std::string* typeLibrary = section->value("TypeLib")) {
      (void)parseGuid(*typeLibrary, &read.typeLibrary);  // GUID_NULL when it is not one
    }
    read.typeLibraryVersion = versionOf(section->value("TypeLibVersion"));
    *entry = std::move(read);
    return S_OK;
  });
}

}  // namespace pavex::automation
