#include "host/tools/search_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/tools/display_width.h"
#include "host/tools/progress_line.h"

namespace pavex::host {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

SystemHits ContractHits() {
  SystemHits hits("合同管理", "CONTRACT");
  hits.addValue(RecordStart::kNewRecord, {"CT01", "合同名称", "2024年度办公设备采购合同"});
  hits.addValue(RecordStart::kSameRecord, {"CT10", "签订地点", "北京"});
  hits.addValue(RecordStart::kSameRecord, {"CT00", "IDNO", "7"});
  hits.addValue(RecordStart::kNewRecord, {"CT04", "乙方", "Siemens 中国有限公司"});
  hits.addValue(RecordStart::kSameRecord, {"CT00", "IDNO", "12"});
  return hits;
}

TEST(SystemHitsTest, CountsRecordsWhereNewRecordIsSet) {
  SystemHits hits("公文管理", "DOCUMENT");
  // The first value begins a record even when the flag says otherwise.
  hits.addValue(RecordStart::kSameRecord, {"DC01", "文件标题", "a"});
  hits.addValue(RecordStart::kNewRecord, {"DC01", "文件标题", "b"});
  hits.addValue(RecordStart::kSameRecord, {"DC02", "文号", "c"});
  hits.addValue(RecordStart::kNewRecord, {"DC01", "文件标题", "d"});
  ASSERT_EQ(hits.records().size(), 3u);
  EXPECT_EQ(hits.records()[0].number, 1);
  EXPECT_EQ(hits.records()[1].number, 2);
  EXPECT_EQ(hits.records()[1].values.size(), 2u);
  EXPECT_EQ(hits.records()[2].number, 3);
  EXPECT_EQ(hits.valueCount(), 4);
}

TEST(FormatSystemHitsTest, PrintsHeadingAndOneLinePerValue) {
  EXPECT_EQ(FormatSystemHits(ContractHits()),
            "合同管理（CONTRACT）：2 条记录，5 个值\n"
            "  记录  字段      值\n"
            "     1  合同名称  2024年度办公设备采购合同\n"
            "        签订地点  北京\n"
            "        IDNO      7\n"
            "     2  乙方      Siemens 中国有限公司\n"
            "        IDNO      12\n");
}

TEST(FormatSystemHitsTest, ValuesStartInOneDisplayColumn) {
  SystemHits hits("客户管理", "CUSTOMER");
  const char* descriptions[] = {"客户名称", "E-mail", "所在城市（省）", "IDNO", "Ｘ"};
  for (int record = 0; record < 12; ++record) {
    for (const char* description : descriptions) {
      hits.addValue(
          description == descriptions[0] ? RecordStart::kNewRecord : RecordStart::kSameRecord,
          {"CU01", description, "值 value"});
    }
  }
  const std::vector<std::string> lines = Lines(FormatSystemHits(hits));
  ASSERT_EQ(lines.size(), 2u + 12 * std::size(descriptions));
  for (size_t i = 2; i < lines.size(); ++i) {
    const size_t value = lines[i].rfind("值 value");
    ASSERT_NE(value, std::string::npos) << lines[i];
    EXPECT_EQ(DisplayWidth(lines[i].substr(0, value)),
              DisplayWidth(lines[1].substr(0, lines[1].rfind("值"))))
        << lines[i];
  }
  // Record numbers of two digits are right-aligned under the heading.
  EXPECT_EQ(lines[2 + 11 * std::size(descriptions)].substr(0, 6), "    12");
}

TEST(FormatSystemHitsTest, SystemWithoutHitsHasHeadingOnly) {
  EXPECT_EQ(FormatSystemHits(SystemHits("会议管理", "MEETING")),
            "会议管理（MEETING）：0 条记录，0 个值\n");
}

TEST(FormatSystemHitsTest, ControlCharactersKeepLinesWhole) {
  SystemHits hits("公文管理", "DOCUMENT");
  hits.addValue(RecordStart::kNewRecord, {"DC11", "正文\t摘要", "第一行\n第二行\r\x01"});
  const std::vector<std::string> lines = Lines(FormatSystemHits(hits));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "     1  正文\\t摘要  第一行\\n第二行\\r\\x01");
}

struct SummaryCase {
  const char* name;
  SearchTotals totals;
  SearchEnd end;
  const char* line;
};

const SummaryCase kSummaryCases[] = {
    {"Found",
     {4, 37, 152},
     SearchEnd::kCompleted,
     "搜索“北京 采购”：4 个系统，共 37 条记录，152 个值。\n"},
    {"NothingFound",
     {4, 0, 0},
     SearchEnd::kCompleted,
     "搜索“北京 采购”：4 个系统，未找到匹配的记录。\n"},
    {"Cancelled",
     {2, 5, 9},
     SearchEnd::kCancelled,
     "搜索“北京 采购”：2 个系统，共 5 条记录，9 个值（已取消，结果不完整）。\n"},
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, TellsWhatTheSearchFound) {
  EXPECT_EQ(FormatSummary("北京 采购", GetParam().totals, GetParam().end), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Ends, SummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SearchTotalsTest, AddsSystems) {
  SearchTotals totals;
  totals.add(ContractHits());
  totals.add(SystemHits("会议管理", "MEETING"));
  EXPECT_EQ(totals.systems, 2);
  EXPECT_EQ(totals.records, 2);
  EXPECT_EQ(totals.values, 5);
}

class ProgressLineTest : public ::testing::Test {
 protected:
  using Clock = ProgressLine::Clock;
  static Clock::time_point At(int milliseconds) {
    return Clock::time_point() + std::chrono::milliseconds(milliseconds);
  }
  std::ostringstream out_;
};

TEST_F(ProgressLineTest, DrawsAtMostTwiceASecondAndNotForShortRuns) {
  ProgressLine line(out_, ProgressMode::kAlways, At(0));
  line.update("已找到 1 条记录", At(100));
  EXPECT_EQ(out_.str(), "");
  line.update("已找到 2 条记录", At(500));
  EXPECT_EQ(out_.str(), "\r已找到 2 条记录");
  line.update("已找到 3 条记录", At(900));
  EXPECT_EQ(out_.str(), "\r已找到 2 条记录");
  EXPECT_TRUE(line.due(At(1000)));
}

TEST_F(ProgressLineTest, CoversLongerTextAndWipesItself) {
  ProgressLine line(out_, ProgressMode::kAlways, At(0));
  line.update("合同管理 ...", At(600));
  line.update("ab", At(1200));
  line.clear();
  // "合同管理 ..." is 12 columns wide: "ab" is padded to cover it, then wiped.
  const std::string drawn = "\r合同管理 ...\rab" + std::string(10, ' ') + "\r  \r";
  EXPECT_EQ(out_.str(), drawn);
  line.clear();  // nothing shown: nothing written
  EXPECT_EQ(out_.str(), drawn);
}

TEST_F(ProgressLineTest, NeverModeWritesNothing) {
  ProgressLine line(out_, ProgressMode::kNever, At(0));
  EXPECT_FALSE(line.due(At(5000)));
  line.update("x", At(5000));
  line.clear();
  EXPECT_EQ(out_.str(), "");
}

TEST(DecidedModeTest, AutoFollowsTheTerminal) {
  EXPECT_EQ(DecidedMode(ProgressMode::kAlways, -1), ProgressMode::kAlways);
  EXPECT_EQ(DecidedMode(ProgressMode::kNever, -1), ProgressMode::kNever);
  EXPECT_EQ(DecidedMode(ProgressMode::kAuto, -1), ProgressMode::kNever);  // no such descriptor
}

}  // namespace
}  // namespace pavex::host
