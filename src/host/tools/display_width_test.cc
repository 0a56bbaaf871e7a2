/*
 * Checks how many terminal columns a UTF-8 text takes and how Padded() fills text to a column
 * count; the widths run from one table of cases.
 */
#include "host/tools/display_width.h"

#include <gtest/gtest.h>

namespace pavex::host {
namespace {

struct WidthCase {
  const char* name;
  const char* text;
  int width;
};

// Two literals are split because a hex escape would swallow the "b" or "a" behind it. The
// full-width punctuation case is 8 letters plus three signs of 2 columns: 14.
constexpr WidthCase kWidthCases[] = {
    {"Empty", "", 0},
    {"Ascii", "CT01 x", 6},
    {"Han", "合同管理", 8},
    {"FullwidthPunctuation", "（CONTRACT）：", 14},
    {"FullwidthLatin", "ＡＢ", 4},
    {"HalfwidthKatakana", "ｱｲ", 2},
    {"Hiragana", "かな", 4},
    {"HangulSyllables", "한국", 4},
    {"HangulJamoJoined", "\xE1\x84\x80\xE1\x85\xA1", 2},  // choseong + jungseong
    {"CombiningMark", "e\xCC\x81", 1},                    // e + acute accent
    {"FormatCharacter",
     "a\xE2\x80\x8B"
     "b",
     2},  // zero-width space
    {"AmbiguousIsNarrow", "±°", 2},
    {"IdeographicSpace", "　", 2},
    {"MixedWithDigits", "2024年度", 8},
    {"IllFormedBytesCountOne",
     "\xFF\xFE"
     "a",
     3},
    {"TruncatedSequence", "\xE5\x90", 1},
};

class DisplayWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DisplayWidthTest, CountsTerminalColumns) {
  EXPECT_EQ(DisplayWidth(GetParam().text), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Texts, DisplayWidthTest, ::testing::ValuesIn(kWidthCases),
                         [](const auto& row) { return std::string(row.param.name); });

// "合同" is 6 bytes but 4 columns, so counting bytes would add no spaces where two are due.
TEST(PaddedTest, FillsToDisplayColumnsNotBytes) {
  EXPECT_EQ(Padded("合同", 6), "合同  ");
  EXPECT_EQ(Padded("ab", 6), "ab    ");
  EXPECT_EQ(Padded("12", 4, Align::kRight), "  12");
  EXPECT_EQ(Padded("记录", 4, Align::kRight), "记录");
}

TEST(PaddedTest, LeavesWiderTextWhole) {
  EXPECT_EQ(Padded("会议管理", 3), "会议管理");
  EXPECT_EQ(Padded("", 0), "");
}

}  // namespace
}  // namespace pavex::host
