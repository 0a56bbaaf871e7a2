// The loading of the command's modules: a module that is there loads, and
// every way it can fail says what to install in one line.
#include "hostkit/private_module.h"

#include <gtest/gtest.h>

#include <string>

namespace pavex::host {
namespace {

struct Row {
  const char* name;
  PrivateModule module;
  bool loads;
  // Compared whole, so the wording in LoadPrivateModule must change together with these rows. It
  // is "" for the module that loads, where the error string must stay untouched.
  const char* error;  // what a person reads when it does not
};

// The rows follow the loader's checks in order: the file is found, both exports are there, the
// version matches. The two "is not a module" rows get the same wording, since a missing version
// function and a missing entry are answered alike. pavex-bench-floors.so loads in the first row,
// so only the entry name makes the fourth one fail.
constexpr Row kRows[] = {
    {"a module of the build",
     {"pavex-bench-floors.so", "PavexServerFloors", "the floors", "p"},
     true,
     ""},
    {"no such module",
     {"pavex-nowhere.so", "PavexNowhere", "the nowhere module", "pavex-nowhere"},
     false,
     "the nowhere module is not installed (install the pavex-nowhere package)"},
    {"a library that is no module",
     {"libpavex-ui.so.1", "PavexDesktopModule", "the desktop host", "pavex-desktop"},
     false,
     "the desktop host in libpavex-ui.so.1 is not a module of pavex (reinstall the pavex-desktop "
     "package)"},
    {"a module without that entry",
     {"pavex-bench-floors.so", "PavexDesktopModule", "the desktop host", "pavex-desktop"},
     false,
     "the desktop host in pavex-bench-floors.so is not a module of pavex (reinstall the "
     "pavex-desktop package)"},
    {"a module of another version",
     {"pavex-other-version.so", "PavexOtherVersionModule", "the other module", "pavex-other"},
     false,
     "the other module is of version 0.9.0, this pavex of " PAVEX_VERSION
     " (install the pavex-other package of version " PAVEX_VERSION ")"},
};

class PrivateModuleTest : public ::testing::TestWithParam<Row> {};

TEST_P(PrivateModuleTest, LoadsOrSaysWhatToInstall) {
  const Row& row = GetParam();
  std::string error;
  void* entry = LoadPrivateModule(row.module, &error);
  EXPECT_EQ(entry != nullptr, row.loads);
  EXPECT_EQ(error, row.error);
}

INSTANTIATE_TEST_SUITE_P(Rows, PrivateModuleTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           std::string name = row.param.name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "no such module" becomes no_such_module. Row names must stay
                           // unique and free of punctuation.
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace pavex::host
