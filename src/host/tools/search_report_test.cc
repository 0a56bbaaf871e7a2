/*
 * Checks the text of a search's report and of its progress line, largely against exact strings, so
 * that one blank too many already fails. The table tests make a layout first and hand the same one
 * to the title and the records, since columns line up only under one layout. The UTF-8 and UTF-16
 * ways of ending a line are held against each other. The progress tests pass in their own times
 * and read what was drawn from a string stream, so none of them has to wait.
 */
#include "host/tools/search_report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sstream>

#include "host/tools/display_width.h"
#include "host/tools/progress_line.h"

namespace pavex::host {
namespace {

// getline drops the newline and gives no empty line after the last one, so a text that ends in a
// newline yields as many lines as it has newlines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Both headings are 4 columns wide. The descriptions of four Chinese characters raise the field
// column to 8; the number column stays at 4, as LayoutFor does not widen it.
const TableLayout kContractLayout = LayoutFor({"合同名称", "签订地点", "乙方", "IDNO"});

std::string ContractBlock() {
  std::string text = FormatSystemTitle("合同管理", "CONTRACT", kContractLayout);
  AppendRecordLines({1,
                     {{"CT01", "合同名称", "2024年度办公设备采购合同"},
                      {"CT10", "签订地点", "北京"},
                      {"CT00", "IDNO", "7"}}},
                    kContractLayout, &text);
  AppendRecordLines({2, {{"CT04", "乙方", "Siemens 中国有限公司"}, {"CT00", "IDNO", "12"}}},
                    kContractLayout, &text);
  // The counts are passed by hand, not taken from the records, and must match those above: 3 + 2 =
  // 5 values.
  return text + FormatSystemCounts("合同管理", "CONTRACT", 2, 5);
}

TEST(SystemBlockTest, TitleHeadingOneLinePerValueAndCounts) {
  EXPECT_EQ(ContractBlock(),
            "合同管理（CONTRACT）\n"
            "  记录  字段      值\n"
            "     1  合同名称  2024年度办公设备采购合同\n"
            "        签订地点  北京\n"
            "        IDNO      7\n"
            "     2  乙方      Siemens 中国有限公司\n"
            "        IDNO      12\n"
            "合同管理（CONTRACT）：2 条记录，5 个值\n");
}

// The descriptions mix ASCII with full-width characters, whose byte counts differ from their
// display widths. The widest, 所在城市（省）, takes 14 columns, so each value begins after 2 + 4 + 2 + 14
// + 2 = 24.
TEST(SystemBlockTest, ValuesStartInOneDisplayColumn) {
  const std::vector<std::string> descriptions = {"客户名称", "E-mail", "所在城市（省）", "IDNO",
                                                 "Ｘ"};
  const TableLayout layout = LayoutFor(descriptions);
  std::string text = FormatSystemTitle("客户管理", "CUSTOMER", layout);
  for (int number = 1; number <= 12; ++number) {
    FoundRecord record{number, {}};
    for (const std::string& description : descriptions) {
      record.values.push_back({"CU01", description, "值 value"});
    }
    AppendRecordLines(record, layout, &text);
  }
  const std::vector<std::string> lines = Lines(text);
  // The title and the heading are the 2. The loop below reads lines[1], so a wrong count must stop
  // the test here.
  ASSERT_EQ(lines.size(), 2u + 12 * descriptions.size());
  for (size_t i = 2; i < lines.size(); ++i) {
    const size_t value = lines[i].rfind("值 value");
    ASSERT_NE(value, std::string::npos) << lines[i];
    EXPECT_EQ(DisplayWidth(lines[i].substr(0, value)),
              DisplayWidth(lines[1].substr(0, lines[1].rfind("值"))))
        << lines[i];
  }
  // Record numbers of two digits are right-aligned under the heading.
  EXPECT_EQ(lines[2 + 11 * descriptions.size()].substr(0, 6), "    12");
}

TEST(SystemBlockTest, ASystemWithoutHitsHasItsCountsOnly) {
  EXPECT_EQ(FormatSystemCounts("会议管理", "MEETING", 0, 0),
            "会议管理（MEETING）：0 条记录，0 个值\n");
}

TEST(SystemBlockTest, ControlCharactersKeepLinesWhole) {
  // The layout measures the description as escaped: the tab turns into two characters, which makes
  // the column 4 + 2 + 4 = 10 wide.
  const TableLayout layout = LayoutFor({"正文\t摘要"});
  std::string text;
  AppendRecordLines({1, {{"DC11", "正文\t摘要", "第一行\n第二行\r\x01"}}}, layout, &text);
  EXPECT_EQ(text, "     1  正文\\t摘要  第一行\\n第二行\\r\\x01\n");
}

// Values are looked at eight bytes at a time: every byte at every place of a
// value two such steps long, against the escapes written byte by byte.
TEST(SystemBlockTest, EveryByteAtEveryPlaceOfAValue) {
  // Sixteen bytes leave no tail after two steps, so a control character missed by the eight-byte
  // test would reach the output unescaped. Bytes from 0x80 up must pass unchanged, even where they
  // are not valid UTF-8.
  const TableLayout layout = LayoutFor({"值"});
  const std::string column = FieldColumn("值", layout);
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == ' ') continue;  // blanks at the end of a line are cut
    for (size_t place = 0; place < 16; ++place) {
      std::string value(16, 'v');
      value[place] = static_cast<char>(byte);
      std::string shown = value.substr(0, place);
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      if (byte == '\n' || byte == '\r' || byte == '\t') {
        shown += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        shown += escape;
      } else {
        shown += static_cast<char>(byte);
      }
      shown += value.substr(place + 1);
      std::string line;
      AppendTableLine("", column, value, layout, &line);
      // The 8 leading blanks are indent, empty number and gap. The field column is 4 wide, from
      // its heading, so 值 gets 2 blanks of padding and 2 of gap.
      ASSERT_EQ(line, "        值    " + shown + "\n") << "byte " << byte << " at " << place;
    }
  }
}

// A value in UTF-16 ends its line as the same value in UTF-8 does: escapes,
// blanks cut at the end, an unpaired surrogate as U+FFFD.
TEST(SystemBlockTest, AUtf16ValueEndsItsLineAsItsUtf8) {
  // The last UTF-16 literal is split because the "a" would otherwise be read as one more hex digit
  // of \xD800. Its \xDC00 stands before \xDBFF, the wrong order for a pair, so both count as
  // unpaired; 𝄞 is the proper pair.
  const struct {
    std::u16string utf16;
    std::string utf8;
  } rows[] = {
      {u"", ""},
      {u"北京采购合同", "北京采购合同"},
      {u"第一行\n第二行\r\t\x01\x7f", "第一行\n第二行\r\t\x01\x7f"},
      {u"blanks at the end   ", "blanks at the end   "},
      {u"    ", "    "},
      {u"é©\u07ff𝄞", "é©\u07ff𝄞"},
      {u"\xD800"
       u"a\xDC00\xDBFF",
       "\uFFFDa\uFFFD\uFFFD"},
  };
  for (const auto& row : rows) {
    // The head ends in blanks because the cut reaches back over them: an empty or blank value
    // leaves "  head" and the newline.
    std::string viaUtf8 = "  head  ", viaUtf16 = "  head  ";
    AppendLineEnd(2, row.utf8, &viaUtf8);
    AppendLineEnd(2, row.utf16, &viaUtf16);
    EXPECT_EQ(viaUtf16, viaUtf8) << row.utf8;
  }
  // The "v" after each unit keeps the blank (0x20) from being cut as the end of the line.
  for (char16_t unit = 1; unit < 0x80; ++unit) {
    std::string viaUtf8 = "x", viaUtf16 = "x";
    AppendLineEnd(0, std::string(1, static_cast<char>(unit)) + "v", &viaUtf8);
    // The braces matter: in parentheses the two arguments would mean UNIT copies of "v".
    AppendLineEnd(0, std::u16string{unit, u'v'}, &viaUtf16);
    ASSERT_EQ(viaUtf16, viaUtf8) << "unit " << static_cast<int>(unit);
  }
}

struct SummaryCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  SearchTotals totals;
  SearchEnd end;
  const char* line;
};

// Zero records alone choose the wording for nothing found. The remark on how the search ended
// comes after either wording, before the full stop.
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
    {"Limited",
     {1, 10, 31},
     SearchEnd::kLimited,
     "搜索“北京 采购”：1 个系统，共 10 条记录，31 个值（已达 --limit 的记录数，搜索已停止）。\n"},
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, TellsWhatTheSearchFound) {
  EXPECT_EQ(FormatSummary("北京 采购", GetParam().totals, GetParam().end), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Ends, SummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const auto& row) { return std::string(row.param.name); });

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
  // The wait runs from the time given at construction: 100 ms is too soon, 500 ms is enough.
  line.update("已找到 1 条记录", At(100));
  EXPECT_EQ(out_.str(), "");
  line.update("已找到 2 条记录", At(500));
  EXPECT_EQ(out_.str(), "\r已找到 2 条记录");
  // Only 400 ms after the last draw, so nothing is written. The skipped update does not restart
  // the wait: 1000 is due, being 500 ms after the draw.
  line.update("已找到 3 条记录", At(900));
  EXPECT_EQ(out_.str(), "\r已找到 2 条记录");
  EXPECT_TRUE(line.due(At(1000)));
}

TEST_F(ProgressLineTest, CoversLongerTextAndWipesItself) {
  ProgressLine line(out_, ProgressMode::kAlways, At(0));
  line.update("合同管理 ...", At(600));
  line.update("ab", At(1200));
  // The wipe covers 2 columns only, since drawing "ab" has already blanked the other 10.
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
