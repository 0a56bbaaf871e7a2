#include "hitformats/json_string.h"

#include <gtest/gtest.h>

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
        JsonStringCase{"only_escapes", "\"\"", R"("\"\"")", R"("\"\"")"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::hitformats
