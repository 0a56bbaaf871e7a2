/*
 * Pins the printed form of a report. Reports are filled by hand, without running a bench, and
 * printed into string streams. The JSON of a plain report is compared whole; the other cases look
 * for the piece of output they are about, so that spacing, digits and key order count within that
 * piece.
 */
#include "bench/bench_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pavex::bench {
namespace {

TEST(BenchReport, MedianOfOddAndEvenCounts) {
  EXPECT_EQ(Median({}), 0);
  EXPECT_EQ(Median({3}), 3);
  // The middle value stands first in sorted order only after sorting: 5, 1, 3 has 1 in the middle
  // as given.
  EXPECT_EQ(Median({5, 1, 3}), 3);
  EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
}

TEST(BenchReport, JsonHasTheCasesAndTheMemory) {
  BenchReport report;
  // The members not listed keep their defaults, so the ratio is the quotient, 1.5 / 0.5 = 3, and
  // neither a reason nor a line count is printed.
  report.cases = {{"broad", 1.5, 0.5, "floor"}, {"narrow", 0.25, 0.25, "itself"}};
  // Some figures have a digit more than is printed, to show the rounding: 40.04 becomes 40.0,
  // 210.94 becomes 210.9 and 9.314 becomes 9.31.
  report.memoryPerRowBytes = 40.04;
  report.resultListMb = 210.94;
  report.firstValueMs = 9.314;
  report.peakRssMb = 702.2;
  report.startRssMb = 458.7;
  std::ostringstream out;
  PrintJson(report, out);
  EXPECT_EQ(
      out.str(),
      "{\"cases\": [{\"name\": \"broad\", \"component_s\": 1.500000, \"floor_s\": 0.500000, "
      "\"ratio\": 3.000}, {\"name\": \"narrow\", \"component_s\": 0.250000, \"floor_s\": "
      "0.250000, \"ratio\": 1.000}], \"memory_per_row_bytes\": 40.0, \"result_list_mb\": 210.9, "
      "\"first_value_ms\": 9.31, \"peak_rss_mb\": 702.2, \"start_rss_mb\": 458.7}\n");
}

TEST(BenchReport, TableNamesEveryCase) {
  BenchReport report;
  report.title = "pavex bench: test";
  report.cases = {{"selective", 0.2, 0.1, "the same SELECTs"}, {"late_bound", 0.3, 0.2, "early"}};
  std::ostringstream out;
  PrintTable(report, out);
  const std::string table = out.str();
  EXPECT_NE(table.find("pavex bench: test"), std::string::npos);
  // The ten blanks after the name are 4 that fill the column of 13 and 6 that pad "0.2000" to 12.
  EXPECT_NE(table.find("selective          0.2000     0.1000     2.00   the same SELECTs"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("late_bound"), std::string::npos);
}

// A case measured in pairs gives the median of its pairs' ratios, which
// need not be the ratio of its medians.
TEST(BenchReport, APairedCaseGivesTheMedianOfItsPairsRatios) {
  BenchReport report;
  CaseResult paired{"late_bound", 0.3, 0.2, "early, back to back"};
  // The medians alone would give 0.3 / 0.2 = 1.5, so 1.04 in the output can only come from here.
  paired.pairedRatio = 1.04;
  report.cases = {paired};
  std::ostringstream json, table;
  PrintJson(report, json);
  PrintTable(report, table);
  EXPECT_NE(json.str().find("\"component_s\": 0.300000, \"floor_s\": 0.200000, \"ratio\": 1.040"),
            std::string::npos)
      << json.str();
  EXPECT_NE(table.str().find("0.3000     0.2000     1.04"), std::string::npos) << table.str();
}

// A case that the target cannot run says why instead of giving figures.
TEST(BenchReport, ACaseNotApplicableSaysWhy) {
  BenchReport report;
  // With a floor of 0 seconds ratio() does not divide but gives 0, which is why the JSON can still
  // print 0.000.
  report.cases = {{"selective_indexed", 0, 0, "without the indexes", "no index on SQLite"}};
  std::ostringstream json, table;
  PrintJson(report, json);
  PrintTable(report, table);
  EXPECT_NE(json.str().find("{\"name\": \"selective_indexed\", \"component_s\": 0.000000, "
                            "\"floor_s\": 0.000000, \"ratio\": 0.000, \"not_applicable\": "
                            "\"no index on SQLite\"}"),
            std::string::npos)
      << json.str();
  // The name is 17 letters long, so its column is 18 wide, and the three "n/a" keep the widths of
  // the figures they replace.
  EXPECT_NE(
      table.str().find("selective_indexed          n/a        n/a      n/a   no index on SQLite"),
      std::string::npos)
      << table.str();
}

// An output case tells how many lines of values both sides printed.
TEST(BenchReport, AnOutputCaseTellsItsValueLines) {
  BenchReport report;
  CaseResult output{"host_output", 1.2, 0.8, "the same values as JSON lines"};
  output.valueLines = 1700000;
  // The second case keeps the default of -1 lines and stands last, so that whatever follows its
  // name belongs to it or to the report's totals.
  report.cases = {output, {"broad", 1.5, 0.5, "floor"}};
  std::ostringstream json;
  PrintJson(report, json);
  EXPECT_NE(json.str().find("\"ratio\": 1.500, \"value_lines\": 1700000}, {\"name\": \"broad\""),
            std::string::npos)
      << json.str();
  // Searched from "broad" onwards, because the key does appear earlier, in the first case.
  EXPECT_EQ(json.str().find("value_lines", json.str().find("broad")), std::string::npos);
}

}  // namespace
}  // namespace pavex::bench
