/*
 * Checks the parser on a table of connection strings, and the lookup on lists of alternative
 * names.
 */
#include "bench/odbc_attributes.h"

#include <gtest/gtest.h>

namespace pavex::bench {
namespace {

TEST(OdbcAttributesTest, NamesInUpperCaseValuesTrimmedOrInBraces) {
  struct Row {
    const char* connection;
    std::map<std::string, std::string> attributes;
  };
  // The last row ends in text without '=', which stops the parsing but keeps the attributes
  // already read.
  const Row rows[] = {
      {"", {}},
      {"DRIVER={MariaDB Unicode};server = db ;Port=3306",
       {{"DRIVER", "MariaDB Unicode"}, {"SERVER", "db"}, {"PORT", "3306"}}},
      {"uid=pavex;PWD={a;b};", {{"UID", "pavex"}, {"PWD", "a;b"}}},
      {"SOCKET=/tmp/s;no equals sign", {{"SOCKET", "/tmp/s"}}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(OdbcAttributes(row.connection), row.attributes) << row.connection;
  }
}

TEST(OdbcAttributesTest, FirstAttributeTakesTheFirstNameGiven) {
  // SERVERNAME stands first in the string, yet SERVER wins below, since the order of the list
  // decides.
  const auto attributes = OdbcAttributes("SERVERNAME=b;SERVER=a");
  EXPECT_EQ(FirstAttribute(attributes, {"SERVER", "SERVERNAME"}), "a");
  EXPECT_EQ(FirstAttribute(attributes, {"HOST", "SERVERNAME"}), "b");
  EXPECT_EQ(FirstAttribute(attributes, {"HOST"}), "");
}

}  // namespace
}  // namespace pavex::bench
