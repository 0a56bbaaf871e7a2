/*
 * Runs the command in process against a temporary registration store and checks the exit status,
 * the text written and what the store then holds. Tests call RunWords(), which captures both
 * streams, and those concerned with the store's content then look at it through IsRegistered(), a
 * lookup or the mere existence of its file. The cases cover registration, removal, a library given
 * by path, failures, usage errors and help.
 */
#include "host/tools/register_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pavex/automation/activation.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/registration_store.h"
#include "pavex/pavex.h"
#include "platform/automation/testing/temp_registry.h"

namespace pavex::host {
namespace {

using automation::fixture::TempRegistry;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunWords(Registration what, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunRegistration(what, args, out, err);
  return {status, out.str(), err.str()};
}

bool IsRegistered() {
  // Only whether the lookup succeeds counts; the identifier it fills in is dropped.
  CLSID clsid;
  return automation::SUCCEEDED(automation::clsidFromProgId(kProgId_TeskCLS_VornSearch, &clsid));
}

class RegisterCommandTest : public ::testing::Test {
 protected:
  // Made anew for each test, as gtest constructs the fixture every time, before the test body runs
  // the command.
  TempRegistry registry_;
};

TEST_F(RegisterCommandTest, RegisterRecordsTheLinkedLibraryAndSaysWhere) {
  const Outcome run = RunWords(Registration::kRegister, {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("registered Pavex.TeskCLS_VornSearch"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(registry_.path().string()), std::string::npos) << run.out;

  automation::ServerEntry entry;
  // The command's "served by" text comes from this same lookup, so the expected path is read from
  // the store, not written here.
  ASSERT_EQ(automation::lookupServer(CLSID_TeskCLS_VornSearch, &entry), automation::S_OK);
  EXPECT_NE(run.out.find(entry.libraryPath.string()), std::string::npos) << run.out;
  // A host that knows only the programmatic identifier can now create it.
  automation::ComPtr<_TeskCLS_VornSearch> instance;
  EXPECT_EQ(automation::createInstance(kProgId_TeskCLS_VornSearch, IID__TeskCLS_VornSearch,
                                       instance.putVoid()),
            automation::S_OK);
}

TEST_F(RegisterCommandTest, UnregisterRemovesTheEntryAndIsHarmlessTwice) {
  ASSERT_EQ(RunWords(Registration::kRegister, {}).status, 0);
  ASSERT_TRUE(IsRegistered());
  // In the order of the two runs: the first removes the entry, the second gets S_FALSE. Both must
  // end with status 0.
  const char* said[] = {"unregistered Pavex.TeskCLS_VornSearch from ",
                        "nothing to unregister: Pavex.TeskCLS_VornSearch is not in "};
  for (const char* expected : said) {
    const Outcome run = RunWords(Registration::kUnregister, {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected + registry_.path().string() + "\n");
    EXPECT_FALSE(IsRegistered());
  }
}

TEST_F(RegisterCommandTest, LibraryOptionRegistersTheServerAtThatPath) {
  // Must be an absolute path already, because the command prints the absolute form and the text is
  // searched for as given here.
  const std::string library = PAVEX_COMPONENT_LIBRARY;
  Outcome run = RunWords(Registration::kRegister, {"--library", library});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("the classes of " + library), std::string::npos) << run.out;
  EXPECT_TRUE(IsRegistered());

  // The option is given in one word here and in two above, so both spellings are covered.
  run = RunWords(Registration::kUnregister, {"--library=" + library});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(IsRegistered());
}

TEST_F(RegisterCommandTest, ALibraryThatCannotBeLoadedFailsAndChangesNothing) {
  const std::string missing = (registry_.folder() / "no-such-library.so").string();
  for (Registration what : {Registration::kRegister, Registration::kUnregister}) {
    const Outcome run = RunWords(what, {"--library", missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
  }
  // No store file at all: neither the failed registration nor the failed removal may create one.
  EXPECT_FALSE(std::filesystem::exists(registry_.path()));
}

TEST_F(RegisterCommandTest, AStoreThatCannotBeWrittenFails) {
  // The store's folder is taken by a plain file.
  std::ofstream(registry_.path().parent_path()) << "not a folder";
  const Outcome run = RunWords(Registration::kRegister, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(registry_.path().string()), std::string::npos) << run.err;
}

TEST_F(RegisterCommandTest, UsageErrorsChangeNothing) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } rows[] = {
      {"value missing", {"--library"}},
      {"empty value", {"--library="}},
      {"library twice", {"--library", "a.so", "--library", "b.so"}},
      {"unknown option", {"--force"}},
      {"operand", {"libpavex.so"}},
  };
  for (const auto& row : rows) {
    for (Registration what : {Registration::kRegister, Registration::kUnregister}) {
      const Outcome run = RunWords(what, row.args);
      EXPECT_EQ(run.status, 2) << row.name;
      // Both usage texts begin this way, so one check serves either command.
      EXPECT_NE(run.err.find("usage: pavex"), std::string::npos) << row.name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(registry_.path()));
}

TEST_F(RegisterCommandTest, HelpPrintsTheUsage) {
  const Outcome run = RunWords(Registration::kRegister, {"--help"});
  // Asking for help is no error: status 0, and the usage goes to OUT.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: pavex register [--library PATH]"), std::string::npos);
}

}  // namespace
}  // namespace pavex::host
