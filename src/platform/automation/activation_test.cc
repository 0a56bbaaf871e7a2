/*
 * Tests activation against a real server library and against registrations that lead nowhere. The
 * first test follows one object through its whole life: register, look up, create, subscribe,
 * call, release, unregister. The other two check which HRESULT each kind of failure gives.
 */
#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pavex/automation/activation.h"
#include "pavex/automation/class_info.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/late_binding.h"
#include "pavex/automation/registration_store.h"
#include "pavex/automation/self_registration.h"
#include "testing/temp_registry.h"

namespace pavex::automation {
namespace {

using fixture::TempRegistry;

// Built beside this test: the class Adder of type library "PavexTest" 1.1.
const std::filesystem::path kServer = PAVEX_TEST_SERVER;
constexpr std::u16string_view kProgId = u"PavexTest.Adder";

// Asks the server whether it could be unloaded: S_FALSE while objects of it live, S_OK when none
// do, E_FAIL when it is not loaded or lacks the export.
HRESULT serverCanUnloadNow() {
  // RTLD_NOLOAD finds the library only if it is in the process already, so the question itself
  // never loads it.
  void* library = ::dlopen(kServer.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!library) return E_FAIL;
  auto canUnloadNow = reinterpret_cast<DllEntryFunction>(::dlsym(library, "DllCanUnloadNow"));
  const HRESULT hr = canUnloadNow ? canUnloadNow() : E_FAIL;
  ::dlclose(library);  // only the reference this call took
  return hr;
}

class ActivationTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so each one has a registry object of its own.
  TempRegistry registry;
};

TEST_F(ActivationTest, EndToEnd) {
  ASSERT_EQ(registerLibrary(kServer), S_OK);
  CLSID clsid;
  ASSERT_EQ(clsidFromProgId(kProgId, &clsid), S_OK);
  ASSERT_EQ(clsidFromProgId(u"PavexTest.Adder.1", &clsid), S_OK);
  ServerEntry entry;
  ASSERT_EQ(lookupServer(clsid, &entry), S_OK);
  EXPECT_EQ(entry.libraryPath, std::filesystem::canonical(kServer));
  EXPECT_EQ(entry.threadingModel, ThreadingModel::kApartment);
  EXPECT_EQ(entry.typeLibraryVersion, (TypeLibraryVersion{1, 1}));
  EXPECT_EQ(entry.name, u"Adder");

  ComPtr<IDispatch> adder;
  ASSERT_EQ(createInstance(kProgId, IID_IDispatch, adder.putVoid()), S_OK);
  EXPECT_EQ(serverCanUnloadNow(), S_FALSE);

  // Subscribe as a late-bound host does: the event interface from the class info.
  ComPtr<IProvideClassInfo2> classInfo;
  ASSERT_EQ(adder.as(&classInfo), S_OK);
  IID events;
  ASSERT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
  // Declared before the sink, whose callback writes to it by reference, so that it outlives the
  // sink.
  std::vector<std::vector<Variant>> received;
  ComPtr<IDispatch> sink = makeEventSink(events, [&](DISPID, std::span<const Variant> args) {
    received.emplace_back(args.begin(), args.end());
  });
  std::uint32_t cookie = 0;
  ASSERT_EQ(adviseSink(adder.get(), events, sink.get(), &cookie), S_OK);

  // Call by name, with arguments converted to the declared kinds.
  const Variant args[] = {Variant(u"40"), Variant(2.0)};
  Variant sum;
  ASSERT_EQ(invokeByName(adder.get(), u"add", args, &sum, nullptr), S_OK);
  // The text "40" and the double 2.0 come out as the 32-bit integer 42, both as the result and as
  // the only event received.
  EXPECT_EQ(sum, Variant(std::int32_t{42}));
  EXPECT_EQ(received, (std::vector<std::vector<Variant>>{{Variant(std::int32_t{42})}}));

  EXCEPINFO failure;
  EXPECT_EQ(invokeByName(adder.get(), u"Fail", {}, nullptr, &failure), DISP_E_EXCEPTION);
  EXPECT_EQ(failure.description, u"Adder refuses");
  EXPECT_EQ(failure.scode, E_NOTIMPL);

  ASSERT_EQ(unadviseSink(adder.get(), events, cookie), S_OK);
  // classInfo and adder refer to the same object, so both must be released before the server can
  // report S_OK.
  classInfo = nullptr;
  adder = nullptr;
  EXPECT_EQ(serverCanUnloadNow(), S_OK);

  ASSERT_EQ(unregisterLibrary(kServer), S_OK);
  EXPECT_EQ(createInstance(kProgId, IID_IDispatch, adder.putVoid()), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(createInstance(clsid, IID_IDispatch, adder.putVoid()), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(adder);
}

struct FailureRow {
  const char* name;
  std::filesystem::path library;  // registered for the class; empty: nothing registered
  HRESULT expected;
};

TEST_F(ActivationTest, ReportsWhyAClassCannotBeMade) {
  std::filesystem::path automationLibrary;
  // The address of one of its functions finds the automation library itself: a file that loads but
  // has no DllGetClassObject.
  ASSERT_EQ(libraryPathOf(reinterpret_cast<const void*>(&hresultMessage), &automationLibrary),
            S_OK);
  const FailureRow rows[] = {
      {"not registered", {}, REGDB_E_CLASSNOTREG},
      {"its library is missing", registry.folder() / "missing.so", CO_E_DLLNOTFOUND},
      {"its library is no server", automationLibrary, CO_E_ERRORINDLL},
      {"its server lacks the class", kServer, CLASS_E_CLASSNOTAVAILABLE},
  };
  constexpr CLSID kUnknownClass{0x5, 0x6, 0x7, {8, 9, 10, 11, 12, 13, 14, 15}};
  // Each later row registers the same class and ProgID with another library in place of the last.
  // "not registered" has to come first, as it needs a store without that class.
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (!row.library.empty()) {
      ServerEntry entry;
      entry.clsid = kUnknownClass;
      entry.libraryPath = row.library;
      entry.progId = u"Test.Failure";
      ASSERT_EQ(registerServer(entry), S_OK);
    }
    ComPtr<IUnknown> object;
    // Creation by ProgID and by CLSID must give the same code, and neither may leave an object
    // behind.
    EXPECT_EQ(createInstance(u"Test.Failure", IID_IUnknown, object.putVoid()), row.expected);
    EXPECT_EQ(createInstance(kUnknownClass, IID_IUnknown, object.putVoid()), row.expected);
    EXPECT_FALSE(object);
  }
  ComPtr<IUnknown> object;
  // Test.Failure in the first row is merely unregistered; this text is refused with a code of its
  // own.
  EXPECT_EQ(createInstance(u"not a progid", IID_IUnknown, object.putVoid()), CO_E_CLASSSTRING);
}

TEST_F(ActivationTest, RegisteringNeedsAServerLibrary) {
  EXPECT_EQ(registerLibrary(registry.folder() / "missing.so"), CO_E_DLLNOTFOUND);
  std::filesystem::path automationLibrary;
  ASSERT_EQ(libraryPathOf(reinterpret_cast<const void*>(&hresultMessage), &automationLibrary),
            S_OK);
  // The library is found and loads, so the code names the lacking DllUnregisterServer export and
  // not a missing file.
  EXPECT_EQ(unregisterLibrary(automationLibrary), CO_E_ERRORINDLL);
}

}  // namespace
}  // namespace pavex::automation
