/*
 * Checks the JSON string writers byte for byte, in both escape forms. Hand-written rows drive
 * AppendJsonString first, then a sweep of byte values and places compares it with escapes built
 * one byte at a time. The UTF-16 cases use AppendJsonString as their reference, so they show that
 * the two writers agree and lean on the earlier tests for the bytes themselves.
 */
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
  // An int, because an eight-bit counter would wrap before 256 and the loop would not end. Bytes
  // from 0x80 on stand alone here, so they are not valid UTF-8, and are still expected unchanged.
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t place = 0; place < 16; ++place) {
      // Places 0-7 fall in the first step of eight bytes and 8-15 in the second.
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
      // ASSERT rather than EXPECT, so that one mistake does not report up to 4096 failures.
      ASSERT_EQ(out, expected) << "byte " << byte << " at " << place;
    }
  }
}

// UTF-16 written straight as a JSON string: byte for byte what the same
// text made UTF-8 gives, in both forms, and never beyond its room.
struct Utf16Case {
  const char* name;
  std::u16string text;
  std::string utf8;  // the text as UTF-8, an unpaired surrogate as U+FFFD
};

class JsonStringFromUtf16Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(JsonStringFromUtf16Test, WritesWhatItsUtf8Gives) {
  const Utf16Case& row = GetParam();
  for (const JsonEscapes escapes : {JsonEscapes::kUnicode, JsonEscapes::kShort}) {
    std::string expected;
    AppendJsonString(row.utf8, escapes, &expected);
    const size_t room = JsonStringRoom(row.text.size());
    // One byte more than the promised room, filled with a mark that must survive the write.
    std::string out(room + 1, '#');
    const char* end = WriteJsonString(row.text, escapes, out.data());
    // Must stop the test on failure, since the string built below would otherwise read past the
    // buffer.
    ASSERT_LE(static_cast<size_t>(end - out.data()), room);
    EXPECT_EQ(out.back(), '#');
    EXPECT_EQ(std::string(static_cast<const char*>(out.data()), end), expected);
  }
}

// Explicit lengths keep the leading NUL from ending the literals. The lone surrogate literal is
// split before the letter a, which would otherwise be read as one more hex digit of \xD800. A
// trail before a lead is no pair, so it makes two U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringFromUtf16Test,
    ::testing::Values(Utf16Case{"empty", u"", ""},
                      Utf16Case{"ascii_and_escapes", u"a\"b\\c\n\r\t\b\f", "a\"b\\c\n\r\t\b\f"},
                      Utf16Case{"controls_and_delete", std::u16string(u"\0\x01\x1f\x7f", 4),
                                std::string("\0\x01\x1f\x7f", 4)},
                      Utf16Case{"only_controls", u"\x02\x03\x04", "\x02\x03\x04"},
                      Utf16Case{"two_byte_forms", u"\u0080é©\u07ff", "\u0080é©\u07ff"},
                      Utf16Case{"chinese", u"北京采购合同", "北京采购合同"},
                      Utf16Case{"pairs_make_four_bytes", u"𝄞a\U0010FFFF", "𝄞a\U0010FFFF"},
                      Utf16Case{"lone_surrogates",
                                u"\xD800"
                                u"a\xDC00\xDBFF",
                                "\uFFFDa\uFFFD\uFFFD"},
                      Utf16Case{"trail_then_lead", u"\xDC00\xD800", "\uFFFD\uFFFD"},
                      Utf16Case{"lead_at_the_end", u"合\xD83D", "合\uFFFD"},
                      Utf16Case{"edges_of_the_bmp", u"\u0800\uD7FF\uE000\uFFFF",
                                "\u0800\uD7FF\uE000\uFFFF"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::hitformats
