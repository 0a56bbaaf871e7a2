/*
 * Checks registering, looking up and removing servers against a temporary registry, by the
 * returned codes and often by the file's text as well. Most tests share a fixture that holds the
 * registry and two ready entries; googletest builds it anew for each test, so no test depends on
 * what another has stored. Some tests write the file by hand to bring in foreign or malformed
 * content, one uses up the process's file descriptors, and one writes from several threads. The
 * last test needs no store: it sets environment variables and compares the path that results.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pavex/automation/registration_store.h"
#include "testing/temp_registry.h"

namespace pavex::automation {
namespace {

using fixture::ScopedEnvironment;
using fixture::TempRegistry;

// Differs from kSecond only in the last byte, so a comparison that stopped short would mix the two
// classes up.
constexpr CLSID kFirst{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
constexpr CLSID kSecond{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
constexpr GUID kLibrary{
    0x99999999, 0x8888, 0x7777, {0x66, 0x66, 0x55, 0x55, 0x44, 0x44, 0x33, 0x33}};

ServerEntry entryOf(const CLSID& clsid, std::u16string progId, std::filesystem::path library) {
  ServerEntry entry;
  entry.clsid = clsid;
  entry.name = u"TeskCLS_VornSearch";
  entry.libraryPath = std::move(library);
  entry.threadingModel = ThreadingModel::kApartment;
  // Has to come before the next line, which moves `progId` away. For u"Other.Thing" the entry gets
  // "Other.Thing.1" here and "Other.Thing" as the version-independent name.
  entry.progId = progId + u".1";
  entry.versionIndependentProgId = std::move(progId);
  entry.typeLibrary = kLibrary;
  entry.typeLibraryVersion = {1, 1};
  return entry;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // Searching on from `at + 1` would count overlapping matches too; the section openings counted
  // here cannot overlap.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

class RegistrationStoreTest : public ::testing::Test {
 protected:
  TempRegistry registry;
  const ServerEntry first =
      entryOf(kFirst, u"Pavex.TeskCLS_VornSearch", "/opt/pavex/libpavex.so.1");
  const ServerEntry second = entryOf(kSecond, u"Other.Thing", "/opt/other/libother.so");
};

TEST_F(RegistrationStoreTest, AMissingFileIsAnEmptyStore) {
  CLSID clsid;
  EXPECT_EQ(clsidFromProgId(u"Pavex.TeskCLS_VornSearch", &clsid), REGDB_E_CLASSNOTREG);
  ServerEntry entry;
  EXPECT_EQ(lookupServer(kFirst, &entry), REGDB_E_CLASSNOTREG);
  // Removing an absent class is a success that changed nothing, and the next check shows that it
  // creates no file either.
  EXPECT_EQ(unregisterServer(kFirst), S_FALSE);
  EXPECT_FALSE(std::filesystem::exists(registry.path()));
}

TEST_F(RegistrationStoreTest, RoundTrip) {
  ASSERT_EQ(registerServer(first), S_OK);

  ServerEntry found;
  ASSERT_EQ(lookupServer(kFirst, &found), S_OK);
  EXPECT_EQ(found.clsid, kFirst);
  EXPECT_EQ(found.name, first.name);
  EXPECT_EQ(found.libraryPath, first.libraryPath);
  EXPECT_EQ(found.threadingModel, ThreadingModel::kApartment);
  EXPECT_EQ(found.progId, u"Pavex.TeskCLS_VornSearch.1");
  EXPECT_EQ(found.versionIndependentProgId, u"Pavex.TeskCLS_VornSearch");
  EXPECT_EQ(found.typeLibrary, kLibrary);
  EXPECT_EQ(found.typeLibraryVersion, (TypeLibraryVersion{1, 1}));

  // The version-independent name, the versioned name, and the first again in another letter case
  // all have to lead to the same class.
  for (std::u16string_view progId :
       {u"Pavex.TeskCLS_VornSearch", u"Pavex.TeskCLS_VornSearch.1", u"PAVEX.teskcls_vornsearch"}) {
    CLSID clsid;
    ASSERT_EQ(clsidFromProgId(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, kFirst);
  }

  // A person can read it.
  const std::string text = registry.text();
  EXPECT_NE(text.find("[CLSID " + formatGuid(kFirst) + "]\n"), std::string::npos);
  EXPECT_NE(text.find("InprocServer=/opt/pavex/libpavex.so.1\n"), std::string::npos);
  EXPECT_NE(text.find("ThreadingModel=Apartment\n"), std::string::npos);
  EXPECT_NE(text.find("TypeLibVersion=1.1\n"), std::string::npos);
  EXPECT_NE(text.find("[ProgID Pavex.TeskCLS_VornSearch]\n"), std::string::npos);

  ASSERT_EQ(unregisterServer(kFirst), S_OK);
  CLSID clsid;
  // Both ProgIDs disappear although only the CLSID was given, because removal also matches the
  // ProgID sections that point to the class.
  EXPECT_EQ(clsidFromProgId(u"Pavex.TeskCLS_VornSearch", &clsid), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(clsidFromProgId(u"Pavex.TeskCLS_VornSearch.1", &clsid), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(lookupServer(kFirst, &found), REGDB_E_CLASSNOTREG);
}

TEST_F(RegistrationStoreTest, KeepsWhatAChangeIsNotAbout) {
  // Uses CRLF line ends, indentation and blanks around '=' to show that hand-edited text is
  // accepted. None of the store's functions handles a TypeLib section, so it has to pass through
  // three changes untouched.
  registry.write(
      "# written by hand\r\n"
      "[TypeLib {99999999-8888-7777-6666-555544443333}]\r\n"
      "  Path = /opt/pavex/libpavex.so.1  \r\n");
  ASSERT_EQ(registerServer(first), S_OK);
  ASSERT_EQ(registerServer(second), S_OK);
  ASSERT_EQ(unregisterServer(kFirst), S_OK);

  ServerEntry found;
  ASSERT_EQ(lookupServer(kSecond, &found), S_OK);
  EXPECT_EQ(found.libraryPath, second.libraryPath);
  CLSID clsid;
  ASSERT_EQ(clsidFromProgId(u"Other.Thing.1", &clsid), S_OK);
  EXPECT_EQ(clsid, kSecond);
  // The section survives but its spacing does not: "  Path = /opt/..." comes back as
  // "Path=/opt/...".
  EXPECT_NE(registry.text().find("[TypeLib {99999999-8888-7777-6666-555544443333}]\nPath=/opt/"),
            std::string::npos);
}

TEST_F(RegistrationStoreTest, RegisteringAgainReplacesTheEntry) {
  ASSERT_EQ(registerServer(first), S_OK);
  ServerEntry moved = first;
  moved.libraryPath = "/usr/lib/libpavex.so.1";
  ASSERT_EQ(registerServer(moved), S_OK);
  ServerEntry found;
  ASSERT_EQ(lookupServer(kFirst, &found), S_OK);
  EXPECT_EQ(found.libraryPath, moved.libraryPath);
  const std::string text = registry.text();
  // One class section and two ProgID sections, versioned and version-independent. Appending
  // without removing the old ones would give 2 and 4.
  EXPECT_EQ(occurrences(text, "[CLSID "), 1u);
  EXPECT_EQ(occurrences(text, "[ProgID "), 2u);
}

TEST_F(RegistrationStoreTest, AProgIdMovesToTheClassRegisteredLast) {
  ASSERT_EQ(registerServer(first), S_OK);
  // The second class claims the same two ProgIDs, so both sections are replaced and their number
  // stays at 2.
  ASSERT_EQ(registerServer(entryOf(kSecond, u"Pavex.TeskCLS_VornSearch", "/opt/b.so")), S_OK);
  CLSID clsid;
  ASSERT_EQ(clsidFromProgId(u"Pavex.TeskCLS_VornSearch", &clsid), S_OK);
  EXPECT_EQ(clsid, kSecond);
  EXPECT_EQ(occurrences(registry.text(), "[ProgID "), 2u);
  ServerEntry found;
  EXPECT_EQ(lookupServer(kFirst, &found), S_OK);  // the class itself stays
}

// One entry that registerServer has to refuse; `name` labels the row in failure messages.
struct InvalidEntryRow {
  const char* name;
  std::u16string progId;
  std::filesystem::path library;
  std::u16string className;
};

TEST_F(RegistrationStoreTest, RefusesEntriesItCannotStore) {
  const InvalidEntryRow rows[] = {
      {"empty ProgID", u"", "/a.so", u"A"},
      {"ProgID beginning with a digit", u"1Pavex", "/a.so", u"A"},
      {"ProgID with a blank", u"Pavex Search", "/a.so", u"A"},
      {"ProgID with a bracket", u"Pavex]", "/a.so", u"A"},
      {"ProgID of 40 characters", std::u16string(40, u'P'), "/a.so", u"A"},
      {"ProgID not in ASCII", u"Pavex.\u641C\u7D22", "/a.so", u"A"},
      {"relative library path", u"Pavex.A", "lib/a.so", u"A"},
      {"library path with a line break", u"Pavex.A", "/a\n[CLSID x]", u"A"},
      {"name with a blank at its end", u"Pavex.A", "/a.so", u"A "},
  };
  ASSERT_EQ(registerServer(first), S_OK);
  const std::string before = registry.text();
  for (const InvalidEntryRow& row : rows) {
    SCOPED_TRACE(row.name);
    ServerEntry entry = entryOf(kSecond, row.progId, row.library);
    // entryOf has appended ".1", which would hide the exact case under test: the row with 40
    // characters is meant to be just one over the limit of 39, not three.
    entry.progId = row.progId;
    entry.name = row.className;
    EXPECT_EQ(registerServer(entry), E_INVALIDARG);
    // Comparing the whole text shows that a refused entry leaves the earlier registration as it
    // was.
    EXPECT_EQ(registry.text(), before);
  }
}

TEST_F(RegistrationStoreTest, TellsABadClassStringFromAMissingClass) {
  registry.write("[ProgID Broken.Class]\nCLSID=not a guid\n[ProgID Empty.Class]\nCurVer=x\n");
  // The first four are refused for their form before the store is read; a CLSID in braces is no
  // ProgID, as it does not begin with a letter. The last two are well formed and have sections,
  // but one CLSID value is no GUID and the other section has none.
  const std::u16string_view kBad[] = {
      u"",           u"1abc", u"a b", u"{11111111-2222-3333-4444-555555555501}", u"Broken.Class",
      u"Empty.Class"};
  for (std::u16string_view progId : kBad) {
    SCOPED_TRACE(std::string(progId.begin(), progId.end()));
    // Set to a known value so that the check below can show that a failed call leaves the output
    // alone.
    CLSID clsid = kFirst;
    EXPECT_EQ(clsidFromProgId(progId, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, kFirst);
  }
  CLSID clsid;
  EXPECT_EQ(clsidFromProgId(u"Missing.Class", &clsid), REGDB_E_CLASSNOTREG);
}

TEST_F(RegistrationStoreTest, AMalformedFileIsReportedAndLeftAlone) {
  // The header is valid, but the second line has no '=' and makes the whole document unreadable.
  // Even kFirst, whose section comes before the bad line, is then not found.
  const std::string malformed = "[CLSID {11111111-2222-3333-4444-555555555501}]\nno equals sign\n";
  registry.write(malformed);
  CLSID clsid;
  EXPECT_EQ(clsidFromProgId(u"Pavex.A", &clsid), REGDB_E_READREGDB);
  ServerEntry found;
  EXPECT_EQ(lookupServer(kFirst, &found), REGDB_E_READREGDB);
  // The changes must fail as well: writing back a document that was not fully read would lose the
  // user's text.
  EXPECT_EQ(registerServer(second), REGDB_E_READREGDB);
  EXPECT_EQ(unregisterServer(kFirst), REGDB_E_READREGDB);
  EXPECT_EQ(registry.text(), malformed);
}

// A process out of file descriptors is told so, not that the store is bad.
TEST_F(RegistrationStoreTest, NoDescriptorLeftIsNotABadStore) {
  ASSERT_EQ(registerServer(first), S_OK);
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit low = limit;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without privileges.
  low.rlim_cur = 256;  // a few to use up, whatever the system's limit
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  // Saved at once, since later calls may overwrite errno.
  const int exhausted = errno;
  CLSID clsid;
  const HRESULT hr = clsidFromProgId(u"Pavex.TeskCLS_VornSearch", &clsid);
  // Descriptors and limit are given back before the results are checked: a failed ASSERT leaves
  // the function, and the tests after it would run without descriptors.
  for (const int fd : held) ::close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_EQ(exhausted, EMFILE);
  EXPECT_EQ(hr, E_TOO_MANY_OPEN_FILES) << hresultMessage(hr);
  // The same lookup works again, so the failure left nothing behind.
  EXPECT_EQ(clsidFromProgId(u"Pavex.TeskCLS_VornSearch", &clsid), S_OK);
}

TEST_F(RegistrationStoreTest, LeavesNoTemporaryFilesBehind) {
  ASSERT_EQ(registerServer(first), S_OK);
  ASSERT_EQ(unregisterServer(kFirst), S_OK);
  std::vector<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(registry.path().parent_path())) {
    names.push_back(file.path().filename().string());
  }
  // directory_iterator gives no particular order.
  std::sort(names.begin(), names.end());
  // The lock file is expected to stay beside the registry; any other name would be a leftover.
  EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST_F(RegistrationStoreTest, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 8;
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([i] {
      // Each writer gets its own class and ProgID: for i = 3 the last byte is 0x13 and the name
      // "Writer.Nd". If two writers read the same old text and both wrote it back, one entry would
      // vanish and its lookup below would fail.
      CLSID clsid = kFirst;
      clsid.data4[7] = static_cast<std::uint8_t>(0x10 + i);
      const std::u16string progId = u"Writer.N" + std::u16string(1, char16_t(u'a' + i));
      EXPECT_EQ(registerServer(entryOf(clsid, progId, "/w.so")), S_OK);
    });
  }
  // All writers must have finished before the lookups begin.
  for (std::thread& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) {
    CLSID clsid;
    EXPECT_EQ(clsidFromProgId(u"Writer.N" + std::u16string(1, char16_t(u'a' + i)), &clsid), S_OK);
  }
}

struct LocationRow {
  const char* name;
  // Optional, so that a row can tell an absent variable from an empty one.
  std::optional<std::string> registry, dataHome, home;
  std::filesystem::path expected;
};

TEST(RegistryPathTest, FollowsTheEnvironment) {
  const LocationRow rows[] = {
      {"PAVEX_REGISTRY first", "/tmp/r", "/data", "/home/u", "/tmp/r"},
      {"then XDG_DATA_HOME", std::nullopt, "/data", "/home/u", "/data/pavex/registry"},
      {"an empty PAVEX_REGISTRY counts as unset", "", "/data", "/home/u", "/data/pavex/registry"},
      {"a relative XDG_DATA_HOME is ignored", std::nullopt, "data", "/home/u",
       "/home/u/.local/share/pavex/registry"},
      {"then the home folder", std::nullopt, std::nullopt, "/home/u",
       "/home/u/.local/share/pavex/registry"},
  };
  for (const LocationRow& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedEnvironment registry("PAVEX_REGISTRY", row.registry);
    ScopedEnvironment dataHome("XDG_DATA_HOME", row.dataHome);
    ScopedEnvironment home("HOME", row.home);
    EXPECT_EQ(registryPath(), row.expected);
  }
}

}  // namespace
}  // namespace pavex::automation
