#include "host/script/json_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pavex::host {
namespace {

TEST(ParseLine, SkipsBlankAndCommentLines) {
  for (const char* line : {"", "   ", " \t\r", "#", "# a comment", "   # indented", "\t#x"}) {
    EXPECT_EQ(ParseLine(line).kind, LineKind::kSkip) << '"' << line << '"';
  }
}

TEST(ParseLine, ReadsOneJsonValue) {
  struct Row {
    const char* name;
    const char* line;
    nlohmann::ordered_json value;
  };
  const Row rows[] = {
      {"command", R"(["connect", "sqlite:db"])", {"connect", "sqlite:db"}},
      {"windows line end", "[\"create\"]\r", {"create"}},
      {"leading blanks", "   [\"release\"]", {"release"}},
      {"strings kept as written",
       R"(["AddChooseItem", " 合同 ", "a\"b"])",
       {"AddChooseItem", " 合同 ", "a\"b"}},
      {"escaped non-ASCII", R"(["x", "\u5408"])", {"x", "合"}},
      {"not an array is still a value", R"({"a": 1})", {{"a", 1}}},
  };
  for (const Row& row : rows) {
    const ParsedLine parsed = ParseLine(row.line);
    ASSERT_EQ(parsed.kind, LineKind::kValue) << row.name;
    EXPECT_EQ(parsed.value, row.value) << row.name;
  }
}

TEST(ParseLine, MalformedLinesSayWhere) {
  struct Row {
    const char* name;
    std::string line;
    const char* error;
  };
  const Row rows[] = {
      {"bad literal", R"(["a", x])", "malformed line: not JSON at byte 7"},
      {"unclosed", R"(["a")", "malformed line: not JSON at byte 5"},
      {"two values", R"(["a"] ["b"])", "malformed line: not JSON at byte 7"},
      {"invalid UTF-8", "[\"\xff\"]", "malformed line: not JSON at byte 3"},
  };
  for (const Row& row : rows) {
    const ParsedLine parsed = ParseLine(row.line);
    EXPECT_EQ(parsed.kind, LineKind::kMalformed) << row.name;
    EXPECT_EQ(parsed.error, row.error) << row.name;
  }
}

TEST(DumpLine, KeepsTextAsUtf8) {
  EXPECT_EQ(DumpLine({"event", "LoadingFields", "CONTRACT", "标题"}),
            R"(["event","LoadingFields","CONTRACT","标题"])");
  EXPECT_EQ(DumpLine({"done", nullptr}), R"(["done",null])");
  EXPECT_EQ(DumpLine({"x", "tab\tquote\"nl\n"}), R"(["x","tab\tquote\"nl\n"])");
}

TEST(DumpLine, ReplacesBytesThatAreNotUtf8) {
  EXPECT_EQ(DumpLine({"x",
                      "a\xff"
                      "b"}),
            "[\"x\",\"a\xef\xbf\xbd"
            "b\"]");
}

TEST(StreamLineSink, WritesOneLineEach) {
  std::ostringstream out;
  StreamLineSink sink(out);
  sink.write({"done", 1});
  sink.write({"error", "unknown command: 合同"});
  EXPECT_EQ(out.str(), "[\"done\",1]\n[\"error\",\"unknown command: 合同\"]\n");
}

}  // namespace
}  // namespace pavex::host
