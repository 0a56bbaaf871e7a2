// The diagnostics of ODBC handles, as the library's messages show them.
#include "odbc_handle.h"

#include <gtest/gtest.h>

namespace zavazaz {
namespace {

struct TagCase {
  const char* text;
  const char* shown;
};

const TagCase kTagCases[] = {
    {"[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Duplicate entry 'A' for key 'K'",
     "Duplicate entry 'A' for key 'K'"},
    {"[unixODBC][Driver Manager]Data source name not found", "Data source name not found"},
    {"ERROR: relation \"t\" does not exist", "ERROR: relation \"t\" does not exist"},
    // Brackets inside the reason, a tag that never closes, and a text of tags
    // alone stay.
    {"Unknown column 'a[1]'", "Unknown column 'a[1]'"},
    {"[unclosed reason", "[unclosed reason"},
    {"[a[b]c", "[a[b]c"},
    {"[only a tag]", "[only a tag]"},
};

TEST(OdbcDiagnosticsTest, DriverTagsLeaveTheReason) {
  for (const TagCase& row : kTagCases) {
    EXPECT_EQ(withoutDriverTags(row.text), row.shown) << row.text;
  }
}

}  // namespace
}  // namespace zavazaz
