/*
 * Checks both directions of a script's text: how an input line is sorted into skipped, a value or
 * malformed, and how a value or an event is written as one line of compact JSON. Malformed lines
 * must give an exact error text. Writing is checked largely by comparison: DumpLine against the
 * JSON library's own dump, and writeEvent against write() of an array built from the same
 * arguments. So a shortcut taken for speed has to give the same bytes as the general way. Flushing
 * belongs to the contract too, since a reader waits for a command's last line.
 */
#include "host/script/json_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pavex::host {
namespace {

TEST(ParseLine, SkipsBlankAndCommentLines) {
  // A carriage return counts as a blank, so the empty lines of a script with Windows line ends are
  // skipped as well. A comment may follow spaces or a tab.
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
  // The JSON library reads a braced list as an array unless each element is itself a pair that
  // begins with a string. So {"create"} is the array ["create"], while {{"a", 1}} is the object
  // {"a": 1}.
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
    // A row of the wrong kind ends the test before its value is compared.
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
  // Bytes are counted from 1. In ["a", x] the x is byte 7; the unclosed ["a" ends after 4 bytes,
  // so the error names byte 5. For nesting, the byte is that of the first bracket beyond the
  // limit: the text before the long run takes 24 bytes and opens one level, so bytes 25 to 123
  // open levels 2 to 100 and byte 124 opens level 101.
  const Row rows[] = {
      {"bad literal", R"(["a", x])", "malformed line: not JSON at byte 7"},
      {"unclosed", R"(["a")", "malformed line: not JSON at byte 5"},
      {"two values", R"(["a"] ["b"])", "malformed line: not JSON at byte 7"},
      {"invalid UTF-8", "[\"\xff\"]", "malformed line: not JSON at byte 3"},
      {"a number beyond a double", R"(["wait", 1e400])",
       "malformed line: a number beyond the range of a double"},
      {"nested too deep inside a command",
       R"(["on", "SearchInfo", 1, )" + std::string(200000, '[') + std::string(200001, ']'),
       "malformed line: nested deeper than 100 levels at byte 124"},
      {"nested too deep, plainly", std::string(1000000, '[') + std::string(1000000, ']'),
       "malformed line: nested deeper than 100 levels at byte 101"},
  };
  for (const Row& row : rows) {
    const ParsedLine parsed = ParseLine(row.line);
    EXPECT_EQ(parsed.kind, LineKind::kMalformed) << row.name;
    EXPECT_EQ(parsed.error, row.error) << row.name;
  }
}

TEST(ParseLine, BracketsInsideStringsAreNotNesting) {
  const std::string brackets(500, '[');
  // The string holds 500 opening brackets, an escaped quote and a closing bracket. A nesting count
  // that took the escaped quote for the end of the string would go wrong from there on.
  const ParsedLine parsed = ParseLine(R"(["sql", "TESK_DATA", ")" + brackets + R"(\"]"])");
  ASSERT_EQ(parsed.kind, LineKind::kValue) << parsed.error;
  EXPECT_EQ(parsed.value[2], brackets + "\"]");
  // The limit is inclusive: exactly this many levels still parse.
  const std::string deepest = std::string(kDeepestNesting, '[') + std::string(kDeepestNesting, ']');
  EXPECT_EQ(ParseLine(deepest).kind, LineKind::kValue);
}

TEST(DumpLine, KeepsTextAsUtf8) {
  EXPECT_EQ(DumpLine({"event", "LoadingFields", "CONTRACT", "标题"}),
            R"(["event","LoadingFields","CONTRACT","标题"])");
  EXPECT_EQ(DumpLine({"done", nullptr}), R"(["done",null])");
  // Tab, quote and line feed come out as two-character escapes, so a text with a line feed in it
  // still takes one output line.
  EXPECT_EQ(DumpLine({"x", "tab\tquote\"nl\n"}), R"(["x","tab\tquote\"nl\n"])");
}

TEST(DumpLine, ReplacesBytesThatAreNotUtf8) {
  // The literal is split after \xff because b is a hex digit and would be read as part of the
  // escape. The stray byte becomes U+FFFD, which is EF BF BD in UTF-8, and its neighbours stay.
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

// The rows sit at the edges of encoding: 4294967296 is one more than 32 bits hold, the explicit
// length 10 keeps the text past its zero byte, ED 9F BF is the last code point before the
// surrogates and F4 8F BF BF the last of Unicode. The four rows after those are byte sequences
// that UTF-8 forbids.
TEST(DumpLine, WritesWhatTheLibraryDumpWrites) {
  // The lines the host writes most are written without the library; every
  // line must come out byte for byte as the library writes it.
  const nlohmann::ordered_json rows[] = {
      {"event", "SearchInfo", true, "TITLE", "标题", "北京采购合同"},
      {"done", -12, 0, 4294967296u, false, nullptr},
      {"x", std::string("nul\0and\x01\x1f\x7f", 10), "\\back\\slash/", "\b\f\r"},
      {"four bytes 𝄞", "\xf0\x9f\x98\x80", "\xed\x9f\xbf", "\xf4\x8f\xbf\xbf"},
      {"overlong", "\xc0\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
      {"cut short", "\xe5\x90"},
      {"nested", {1, 2}, {{"a", 1}}},
      {"real", 2.5},
      nlohmann::ordered_json::array(),
      nlohmann::ordered_json("not an array"),
  };
  for (const nlohmann::ordered_json& row : rows) {
    // Indent -1 means no added spacing, false keeps non-ASCII text unescaped, and replace is
    // needed because the library's default is to throw on bytes that are not UTF-8.
    EXPECT_EQ(DumpLine(row),
              row.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

// Counts the flushes of the stream it stands behind.
class FlushCounter final : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // std::ostream::flush() reaches the buffer through pubsync(), which calls this, so the count is
  // of flushes and not of lines written.
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

TEST(StreamLineSink, FlushesAtTheEndOfEachCommandOnly) {
  FlushCounter counter;
  std::ostream out(&counter);
  StreamLineSink sink(out);
  sink.write({"event", "SearchInfo", true, "TITLE", "标题", "合同"});
  sink.write({"event", "SearchInfo", false, "PARTY", "对方", "甲方"});
  // Events alone leave the count at 0. The done line makes it 1, and the UnloadWindow event then
  // adds nothing until the error line makes it 2.
  EXPECT_EQ(counter.flushes, 0);
  sink.write({"done", nullptr});
  EXPECT_EQ(counter.flushes, 1);
  sink.write({"event", "UnloadWindow"});
  sink.write({"error", "unknown command: x"});
  EXPECT_EQ(counter.flushes, 2);
  EXPECT_EQ(counter.str(),
            "[\"event\",\"SearchInfo\",true,\"TITLE\",\"标题\",\"合同\"]\n"
            "[\"event\",\"SearchInfo\",false,\"PARTY\",\"对方\",\"甲方\"]\n"
            "[\"done\",null]\n[\"event\",\"UnloadWindow\"]\n[\"error\",\"unknown command: x\"]\n");
}

using Kind = EventArgument::Kind;
// Takes a view and not a copy, so the characters must outlive the argument. Literals do; strings
// built at run time need care.
EventArgument Text(std::u16string_view text) { return {.kind = Kind::kText, .text = text}; }
EventArgument Boolean(bool value) { return {.kind = Kind::kBoolean, .boolean = value}; }
EventArgument Number(std::int32_t value) { return {.kind = Kind::kInteger, .integer = value}; }
EventArgument Real(double value) { return {.kind = Kind::kReal, .real = value}; }

TEST(StreamLineSink, WritesAnEventAsTheArrayOfItsNameAndArguments) {
  // Length 7 carries the text past its zero unit. The surrogates come as a high one alone, a low
  // one alone and a pair in the wrong order; none of these is a character, and writeEvent must
  // treat them as ToJson and write() do.
  const std::vector<EventArgument> rows[] = {
      {Boolean(true), Text(u"TITLE"), Text(u"标题"), Text(u"北京\"采购\"合同")},
      {},
      {Boolean(false), Text(u""), Text(u"\\back\\slash/"), Text(u"\b\f\r\n\t\x01\x1f\x7f")},
      {Text(std::u16string_view(u"nul\0end", 7)), Number(-12), Number(2147483647)},
      {Text(u"four bytes 𝄞"), Text(u"\xD800 lone high"), Text(u"lone low \xDC00"),
       Text(u"\xDC00\xD800")},
      {Real(2.5), Text(u"real")},  // not written straight: as the library writes it
      {Real(static_cast<float>(0.1)), EventArgument()},
      {EventArgument(), Text(u"null")},
  };
  for (const auto& args : rows) {
    std::ostringstream viaEvent, viaArray;
    // Each sink is a temporary that ends with its statement, so no row sees anything kept from the
    // row before.
    StreamLineSink(viaEvent).writeEvent("SearchInfo", args);
    nlohmann::ordered_json line = {"event", "SearchInfo"};
    for (const EventArgument& arg : args) line.push_back(ToJson(arg));
    StreamLineSink(viaArray).write(line);
    EXPECT_EQ(viaEvent.str(), viaArray.str());
    EXPECT_EQ(viaEvent.str(), DumpLine(line) + "\n");
  }
}

// One sink's lines of many events, where the starts of their lines come
// again: each as the array of its name and arguments writes it, whatever
// the sink kept of the events before it.
TEST(StreamLineSink, WritesRepeatedEventsAsTheirArrays) {
  struct Event {
    std::string name;
    std::vector<EventArgument> args;
  };
  // Neighbours differ in a chosen spot: one argument's text, a text made longer or shorter, an
  // argument's kind, the number of arguments, or a name with one more letter. A sink that wrongly
  // reused the start of an earlier line would print the earlier event's text here.
  std::vector<Event> events = {
      {"SearchInfo", {Boolean(true), Text(u"F01"), Text(u"字段1"), Text(u"合同")}},
      {"SearchInfo", {Boolean(false), Text(u"F01"), Text(u"字段1"), Text(u"合同")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), Text(u"字段1"), Text(u"付款")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), Text(u"字段2"), Text(u"付款")}},
      {"SearchInfo", {Boolean(false), Text(u"G02"), Text(u"字段2"), Text(u"")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), Text(u"字段2\""), Text(u"\"")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), Text(u"字段"), Text(u"x")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), Number(2), Text(u"x")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), EventArgument(), Text(u"x")}},
      {"SearchInfo", {Boolean(false), Text(u"F02"), Text(u"字段2")}},
      {"SearchInfoX", {Boolean(false), Text(u"F02"), Text(u"字段2"), Text(u"y")}},
      {"StartSearchMainTable", {Text(u"系统"), Text(u"T1")}},
      {"StartSearchMainTable", {Text(u"系统"), Text(u"T2")}},
      {"LoadFinishFields", {}},
      {"LoadFinishFields", {}},
      {"LoadFinishFields", {Number(7)}},
      {"LoadFinishFields", {Number(8)}},
      {"LoadFinishFields", {Number(7), Number(8)}},
      {"LoadFinishFields", {Number(8), Number(8)}},
      {"Real", {Text(u"F01"), Real(1.5)}},
      {"Real", {Text(u"F01"), Text(u"after")}},
  };
  // Texts that differ only in one unit, at each place of texts from one unit
  // to past two words, each after the same text.
  std::vector<std::u16string> texts;
  // Length 2 gives 字字, 段字, 字字, 字段, so each changed text comes right after the unchanged one.
  // Lengths 1 to 20 make 210 places and 420 texts.
  for (size_t length = 1; length <= 20; ++length) {
    const std::u16string same(length, u'字');
    for (size_t place = 0; place < length; ++place) {
      std::u16string other = same;
      other[place] = u'段';
      texts.push_back(same);
      texts.push_back(other);
    }
  }
  // texts must be complete before the first view of it is taken: a later push_back could move the
  // strings and leave the arguments pointing at freed memory. The same holds for numbers below.
  for (const std::u16string& text : texts) {
    events.push_back({"SearchInfo", {Boolean(false), Text(text), Text(u"v")}});
  }
  // Many starts that never come again, then the first ones once more.
  std::vector<std::u16string> numbers;
  // The digit is i % 10 and i / 10 + 1 nines follow it, so no two texts are equal: 0 gives F09, 10
  // gives F099, and 1499 gives F9 followed by 150 nines.
  for (int i = 0; i < 1500; ++i) {
    numbers.push_back(u"F" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                      std::u16string(static_cast<size_t>(i / 10 + 1), u'9'));
  }
  for (const std::u16string& number : numbers) {
    events.push_back({"SearchInfo", {Boolean(true), Text(number), Text(u"字段"), Text(u"v")}});
  }
  for (size_t i = 0; i < 4; ++i) events.push_back(events[i]);

  std::ostringstream viaEvents, viaArrays;
  // Both sinks live through the whole list, so eventSink carries whatever it keeps from one event
  // to the next.
  StreamLineSink eventSink(viaEvents), arraySink(viaArrays);
  for (const Event& event : events) {
    eventSink.writeEvent(event.name, event.args);
    nlohmann::ordered_json line = {"event", event.name};
    for (const EventArgument& arg : event.args) line.push_back(ToJson(arg));
    arraySink.write(line);
  }
  // The list holds events alone, which do not flush by themselves, and both sinks are still alive,
  // so flush before the streams are read.
  eventSink.flush();
  arraySink.flush();
  EXPECT_EQ(viaEvents.str(), viaArrays.str());
}

}  // namespace
}  // namespace pavex::host
