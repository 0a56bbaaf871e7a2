#include "narrow_text.h"

#include <gtest/gtest.h>

#include <string>

#include "pavex/text/text.h"
#include "testing/test_locale.h"

namespace zavazaz {
namespace {

TEST(FittingLengthTest, Utf8CutsAtCharacterBoundaries) {
  struct Case {
    const char* name;
    std::string text;
    size_t limit;
    size_t expected;
  };
  const Case cases[] = {
      {"fits", "abc", 5, 3},
      {"ascii", "abcdef", 4, 4},
      {"before a 3-byte character", "ab中", 4, 2},
      {"after it", "ab中", 5, 5},
      {"4-byte character", "😀", 3, 0},
      {"nothing", "中", 0, 0},
      {"a lone continuation byte counts as one", "a\x80\x80z", 3, 3},
      {"a cut-off lead byte counts as one", "a\xE4", 1, 1},
      {"embedded NUL", std::string("a\0b", 3), 2, 2},
  };
  ASSERT_TRUE(pavex::text::narrowIsUtf8());
  for (const Case& c : cases) EXPECT_EQ(fittingLength(c.text, c.limit), c.expected) << c.name;
}

TEST(GbkLocaleTest, ConvertsAndCutsInTheLocaleCodeset) {
  const testing::GbkLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  ASSERT_FALSE(pavex::text::narrowIsUtf8());
  const std::string utf8 = "a中文";
  const std::string gbk = narrowFromUtf8(utf8);
  EXPECT_EQ(gbk, "a\xD6\xD0\xCE\xC4");
  EXPECT_EQ(utf8FromNarrow(gbk), utf8);
  EXPECT_EQ(fittingLength(gbk, 4), 3u);  // a and 中; 文 would straddle the limit
  EXPECT_EQ(fittingLength(gbk, 2), 1u);
  // A character the codeset lacks becomes one '?', however long its UTF-8.
  const struct {
    const char* utf8;
    const char* gbk;
  } lacking[] = {
      {"aȷb", "a?b"},        // 2 bytes of UTF-8
      {"ก中", "?\xD6\xD0"},  // Thai ko kai (3 bytes), then 中
      {"😀!", "?!"},          // an emoji, 4 bytes
  };
  for (const auto& c : lacking) EXPECT_EQ(narrowFromUtf8(c.utf8), c.gbk) << c.utf8;
}

}  // namespace
}  // namespace zavazaz
