// The connection string's request for watched queries in pieces: found in
// any case and taken out of what the driver is given, the rest unchanged.
#include <gtest/gtest.h>

#include <string>

#include "odbc_bounded_reads.h"

namespace zavazaz {
namespace {

TEST(BoundedReadsRequestTest, TheAttributeIsTakenOutOfTheDriversString) {
  struct Case {
    const char* given;
    bool requested;
    const char* forDriver;
  };
  const Case cases[] = {
      {"DRIVER=x;SERVER=y;", false, "DRIVER=x;SERVER=y;"},
      {"DRIVER=x;SearchInPieces=1;SERVER=y;", true, "DRIVER=x;SERVER=y;"},
      {"DRIVER=x; searchinpieces = 1 ", true, "DRIVER=x;"},
      {"SearchInPieces=1", true, ""},
      {"SearchInPieces=0;DRIVER=x", false, "DRIVER=x"},
      {"SEARCHINPIECES=yes;DRIVER=x;", false, "DRIVER=x;"},
      // A braced value is taken whole, semicolons and all.
      {"PWD={a;SearchInPieces=1};DRIVER=x;", false, "PWD={a;SearchInPieces=1};DRIVER=x;"},
      {"PWD={a;b};SearchInPieces=1;", true, "PWD={a;b};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::string forDriver = "left over";
    EXPECT_EQ(BoundedReads::takeRequest(c.given, &forDriver), c.requested);
    EXPECT_EQ(forDriver, c.forDriver);
  }
}

}  // namespace
}  // namespace zavazaz
