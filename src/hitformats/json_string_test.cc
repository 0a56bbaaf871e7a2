#include "hitformats/json_string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pavex::hitformats {
namespace {

struct JsonStringCase {
  const char* name;
  std::string text;
  const char* unicode;  // as JsonEscapes::kUnicode writes it
  const char* shortly;  // as JsonEscapes::kShort writes it
};

class JsonStringTest : public ::testing::TestWithParam<JsonStringCase> {};

TEST_P(JsonStringTest, WritesEachForm) {
  const JsonStringCase& row = GetParam();
  std::string out = "x";  // appended to, never replaced
  AppendJsonString(row.text, JsonEscapes::kUnicode, &out);
  EXPECT_EQ(out, std::string("x") + row.unicode);
  out.clear();
  AppendJsonString(row.text, JsonEscapes::kShort, &out);
  EXPECT_EQ(out, row.shortly);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    ::testing::Values(
        JsonStringCase{"empty", "", R"("")", R"("")"},
        JsonStringCase{"chinese_as_it_is", "北京采购合同", "\"北京采购合同\"", "\"北京采购合同\""},
        JsonStringCase{"quote_and_backslash", "a\"b\\c", R"("a\"b\\c")", R"("a\"b\\c")"},
        JsonStringCase{"line_ends_and_tab", "1\n2\r3\t", R"("1\n2\r3\t")", R"("1\n2\r3\t")"},
        JsonStringCase{"backspace_and_form_feed", "\b\f", R"("\u0008\u000c")", R"("\b\f")"},
        JsonStringCase{"other_controls", std::string("\0\x01\x1f", 3) + "\x7f",
                       "\"\\u0000\\u0001\\u001f\x7f\"", "\"\\u0000\\u0001\\u001f\x7f\""},
        JsonStringCase{"only_escapes", "\"\"", R"("\"\"")", R"("\"\"")"},
        // Long runs are looked at eight bytes at a time: escapes at every
        // place of such a step, and bytes just beside the escaped ones.
        JsonStringCase{"long_runs", "0123456\"89abcdef\\hijklmn\x1fpqrstuvwxyz!#[]~",
                       R"("0123456\"89abcdef\\hijklmn\u001fpqrstuvwxyz!#[]~")",
                       R"("0123456\"89abcdef\\hijklmn\u001fpqrstuvwxyz!#[]~")"},
        JsonStringCase{"long_chinese", "北京采购合同北京采购合同\n北京采购合同",
                       "\"北京采购合同北京采购合同\\n北京采购合同\"",
                       "\"北京采购合同北京采购合同\\n北京采购合同\""}),
    [](const auto& row) { return std::string(row.param.name); });

// Every byte at every place of a text two steps long, against the escapes
// written one byte at a time.
TEST(JsonStringTest, EveryByteAtEveryPlace) {
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t place = 0; place < 16; ++place) {
      std::string text(16, 'a');
      text[place] = static_cast<char>(byte);
      std::string expected = "\"" + text.substr(0, place);
      if (byte == '"' || byte == '\\') {
        expected += std::string("\\") + static_cast<char>(byte);
      } else if (byte < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        expected += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : byte == '\t' ? "\\t" : escape;
      } else {
        expected += static_cast<char>(byte);
      }
      expected += text.substr(place + 1) + "\"";
      std::string out;
      AppendJsonString(text, JsonEscapes::kUnicode, &out);
      ASSERT_EQ(out, expected) << "byte " << byte << " at " << place;
    }
  }
}

}  // namespace
}  // namespace pavex::hitformats
