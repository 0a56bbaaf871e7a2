// The connection string's request for watched queries in pieces: found in
// any case and taken out of what the driver is given, the rest unchanged;
// and what decides a watched query's reading by default.
#include <gtest/gtest.h>

#include <string>

#include "odbc_bounded_reads.h"

namespace zavazaz {
namespace {

TEST(BoundedReadsRequestTest, TheAttributeIsTakenOutOfTheDriversString) {
  using enum BoundedReads::Request;
  struct Case {
    const char* given;
    BoundedReads::Request requested;
    const char* forDriver;
  };
  const Case cases[] = {
      {"DRIVER=x;SERVER=y;", kByEstimate, "DRIVER=x;SERVER=y;"},
      {"DRIVER=x;SearchInPieces=1;SERVER=y;", kAlways, "DRIVER=x;SERVER=y;"},
      {"DRIVER=x; searchinpieces = 1 ", kAlways, "DRIVER=x;"},
      {"SearchInPieces=1", kAlways, ""},
      {"SearchInPieces=0;DRIVER=x", kNever, "DRIVER=x"},
      {"SEARCHINPIECES=yes;DRIVER=x;", kNever, "DRIVER=x;"},
      // A braced value is taken whole, semicolons and all.
      {"PWD={a;SearchInPieces=1};DRIVER=x;", kByEstimate, "PWD={a;SearchInPieces=1};DRIVER=x;"},
      {"PWD={a;b};SearchInPieces=1;", kAlways, "PWD={a;b};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::string forDriver = "left over";
    EXPECT_EQ(BoundedReads::takeRequest(c.given, &forDriver), c.requested);
    EXPECT_EQ(forDriver, c.forDriver);
  }
}

TEST(BoundedReadsRequestTest, OnlyASelectIsExplained) {
  const struct {
    const char* sql;
    bool explained;
  } cases[] = {
      {"Select A From T", true},
      {"  select\n*\tFrom T", true},
      {"(Select 1) Union (Select 2)", true},
      {"SELECT(1)", true},
      {"Selection", false},
      {"Select", false},
      {"", false},
      {"Show search_path", false},
      {"With x As (Delete From T Returning *) Select * From x", false},
      {"Values (1)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(BoundedReads::canBeExplained(c.sql), c.explained);
  }
}

// The plan's top node's figures decide: rows x width against 4 MiB, or
// 32 MiB for a parallel plan.
TEST(BoundedReadsRequestTest, APlanIsLargeFromFourMebibytesOnOrThirtyTwoWhenParallel) {
  const struct {
    const char* firstLine;
    bool parallel;
    bool large;
  } cases[] = {
      {"Seq Scan on big  (cost=0.00..52223.00 rows=500603 width=148)", false, true},
      {"Gather  (cost=1000.00..35723.10 rows=1 width=148)", true, false},
      {"Seq Scan on t  (cost=0.00..1.00 rows=29127 width=144)", false, false},  // 16 bytes short
      {"Seq Scan on t  (cost=0.00..1.00 rows=29128 width=144)", false, true},
      // A selective search's guess at a million records, 7 MB: the parallel
      // scan is kept.
      {"Gather  (cost=1000.00..50558.40 rows=29114 width=245)", true, false},
      {"Gather  (cost=1000.00..1.00 rows=233016 width=144)", true, false},  // 128 bytes short
      {"Gather  (cost=1000.00..1.00 rows=233017 width=144)", true, true},
      {"Result  (cost=0.00..0.01 rows=1 width=0)", false, false},
      {"Seq Scan on t  (cost=0.00..1.00 rows=99999999999999999999 width=8)", true, true},
      {"Seq Scan on t  (cost=0.00..1.00 rows=x width=8)", false, false},
      {"Seq Scan on t  (cost=0.00..1.00 width=8)", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    EXPECT_EQ(BoundedReads::planIsLarge(c.firstLine, c.parallel), c.large);
  }
}

TEST(BoundedReadsRequestTest, APlanIsParallelWhereItPlansWorkers) {
  const struct {
    const char* line;
    bool parallel;
  } cases[] = {
      {"  Workers Planned: 2", true},
      {"        Workers Planned: 4", true},
      {"Gather  (cost=1000.00..50558.40 rows=29114 width=245)", false},
      {"  ->  Parallel Seq Scan on bench1  (cost=0.00..46647.00 rows=12131 width=245)", false},
      {"        Filter: ((f01)::text ~~ '%Workers Planned:%'::text)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(BoundedReads::showsParallelWorkers(c.line), c.parallel);
  }
}

}  // namespace
}  // namespace zavazaz
