/*
 * Feeds LineTally outputs cut into pieces and compares its counts and the kept error text with the
 * expected ones. Each case is a TallyRow, and one parameterized test runs them all, so a new case
 * needs only a new row. Both classifiers are covered through the row's function pointer.
 */
#include "bench/line_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavex::bench {
namespace {

struct TallyRow {
  // Becomes the test's name through the generator at the end, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  LineClassifier classify;
  std::vector<std::string> pieces;  // the output as it arrives
  std::int64_t lines, valueLines, errorLines;
  std::string firstError;
};

// 10 bytes before the x's, 500 of them and 2 after make a line of 512 bytes, longer than the 400
// that are kept.
const std::string kLongError = "[\"error\",\"" + std::string(500, 'x') + "\"]\n";

class LineTallyTest : public ::testing::TestWithParam<TallyRow> {};

TEST_P(LineTallyTest, CountsTheLinesOfEachKind) {
  const TallyRow& row = GetParam();
  LineTally tally(row.classify);
  for (const std::string& piece : row.pieces) tally.add(piece);
  // Counts a last line that came without its newline; the expected numbers hold only after this
  // call.
  tally.finish();
  EXPECT_EQ(tally.lines(), row.lines);
  EXPECT_EQ(tally.valueLines(), row.valueLines);
  EXPECT_EQ(tally.errorLines(), row.errorLines);
  // Empty in the cases without an error line.
  EXPECT_EQ(tally.firstError(), row.firstError);
}

// In the case of short lines, "1", "2", the empty line and the unfinished event make 4 lines, of
// which only the event is a value. In the table case the first piece has 4 lines and the second 5,
// as its leading newline is an empty line of its own; the values are the two rows of the first
// table and the one of the second, 3 in all. The second of two error lines raises errorLines but
// leaves the kept text alone.
INSTANTIATE_TEST_SUITE_P(
    Pieces, LineTallyTest,
    ::testing::Values(TallyRow{"NothingAtAll", HostLineKind, {}, 0, 0, 0, ""},
                      TallyRow{"HostLinesInOnePiece",
                               HostLineKind,
                               {"1\n[\"event\",\"SearchInfo\",true,\"F01\",\"字段1\",\"甲\"]\n"
                                "[\"event\",\"SearchProgress\",1]\n"
                                "[\"event\",\"SearchInfo\",false,\"F02\",\"字段2\",\"乙\"]\n"},
                               4,
                               2,
                               0,
                               ""},
                      // A line's head cut anywhere between two reads is still told apart.
                      TallyRow{"HeadCutBetweenReads",
                               HostLineKind,
                               {"[\"event\",\"Sea", "rchInfo\",true,\"F01\",\"字",
                                "段1\",\"甲\"]\n[\"ev",
                                "ent\",\"SearchInfo\",false,\"F02\",\"字段2\",\"乙\"]", "\n"},
                               2,
                               2,
                               0,
                               ""},
                      TallyRow{"ShortLinesAndALastOneWithoutNewline",
                               HostLineKind,
                               {"1\n2\n\n[\"event\",\"SearchInfo\",true,\"a\",\"b\",\"c\"]"},
                               4,
                               1,
                               0,
                               ""},
                      TallyRow{"TheFirstErrorIsKept",
                               HostLineKind,
                               {"[\"error\",\"cannot cre", "ate\"]\n[\"error\",\"later\"]\n"},
                               2,
                               0,
                               2,
                               "[\"error\",\"cannot create\"]"},
                      TallyRow{"ALongErrorIsKeptInPart",
                               HostLineKind,
                               {kLongError},
                               1,
                               0,
                               1,
                               kLongError.substr(0, LineTally::kErrorText)},
                      // The table's heading is indented like its values but prints none.
                      TallyRow{"TableValuesNotItsTitlesHeadingsOrCounts",
                               TableLineKind,
                               {"基准系统1（BENCH1）\n"
                                "  记录  字段   值\n"
                                "     1  字段1  甲\n"
                                "        字段2  乙\n",
                                "\n基准系统2（BENCH2）\n"
                                "      记录  字段   值\n"
                                "    1200  IDNO   7\n"
                                "基准系统2（BENCH2）：1 条记录，1 个值\n"},
                               9,
                               3,
                               0,
                               ""}),
    [](const ::testing::TestParamInfo<TallyRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::bench
