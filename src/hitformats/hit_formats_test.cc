/*
 * Checks the hit writers in two ways: against exact expected bytes, and by reading their output
 * back with ReadHits. Written produces a whole document, header first and then the hits, and feeds
 * both kinds of test. The exact cases pin down quoting and line ends, while the round trip covers
 * awkward values in all three formats. Since the round trip is only as good as its reader, a last
 * table of malformed texts checks that ReadHits refuses them with an error message.
 */
#include "hitformats/hit_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hitformats/testing/hit_reader_test_util.h"

namespace pavex::hitformats {
namespace {

// Loops over this array give a format its round-trip coverage, so a new enumerator has to be added
// here by hand.
constexpr HitFormat kFormats[] = {HitFormat::kJsonLines, HitFormat::kCsv, HitFormat::kTsv};

// The hit only views value, so the string passed in must outlive the hit; the other texts are
// literals and last for the whole run.
FoundHit Hit(std::string_view value, int record = 1) {
  return {"合同管理", "CONTRACT", record, "CT02", "标题", value};
}

// The header call is made for jsonl as well, where it appends nothing.
std::string Written(HitFormat format, const std::vector<FoundHit>& hits) {
  std::string out;
  AppendHitHeader(format, &out);
  for (const FoundHit& hit : hits) AppendHit(format, hit, &out);
  return out;
}

TEST(HitFormatTest, NamesRoundTrip) {
  for (const HitFormat format : kFormats) {
    HitFormat parsed = HitFormat::kJsonLines;
    ASSERT_TRUE(ParseHitFormat(HitFormatName(format), &parsed)) << HitFormatName(format);
    EXPECT_EQ(parsed, format);
  }
  // Near misses: matching is exact, so an upper-case name, a prefix of jsonl and a trailing blank
  // are all refused.
  for (const char* name : {"", "text", "CSV", "json", "csv "}) {
    // Starts at a value other than the enum's first, so that a failed parse which reset the output
    // to kJsonLines would show.
    HitFormat parsed = HitFormat::kTsv;
    EXPECT_FALSE(ParseHitFormat(name, &parsed)) << name;
    EXPECT_EQ(parsed, HitFormat::kTsv);
  }
}

// The bytes of each format for one plain hit and one that needs every kind
// of quoting.
struct BytesCase {
  const char* name;
  HitFormat format;
  std::string value;
  std::string expected;
};

class HitFormatBytesTest : public testing::TestWithParam<BytesCase> {};

TEST_P(HitFormatBytesTest, WritesExactly) {
  // Record 12 has two digits, so the expected bytes also show that the number is written whole.
  EXPECT_EQ(Written(GetParam().format, {Hit(GetParam().value, 12)}), GetParam().expected);
}

// The csv_lone_lf case shows that a line feed without a carriage return is enough to force quotes,
// and the line feed itself stays raw inside them. In jsonl_escaped the C++ escape \x01 ends before
// g, which is no hex digit, so the value holds the byte 1 followed by a plain g. The lambda passes
// the names on unchanged, so they must be unique and made of letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Rows, HitFormatBytesTest,
    testing::Values(
        BytesCase{"jsonl_plain", HitFormat::kJsonLines, "北京采购合同",
                  "{\"system\":\"合同管理\",\"table\":\"CONTRACT\",\"record\":\"12\",\"field\":"
                  "\"CT02\",\"description\":\"标题\",\"value\":\"北京采购合同\"}\n"},
        BytesCase{"jsonl_escaped", HitFormat::kJsonLines, "a\"b\\c\nd\re\tf\x01g",
                  "{\"system\":\"合同管理\",\"table\":\"CONTRACT\",\"record\":\"12\",\"field\":"
                  "\"CT02\",\"description\":\"标题\",\"value\":\"a\\\"b\\\\c\\nd\\re\\tf\\u0001g\"}"
                  "\n"},
        BytesCase{"csv_plain", HitFormat::kCsv, "北京采购合同",
                  "system,table,record,field,description,value\r\n"
                  "合同管理,CONTRACT,12,CT02,标题,北京采购合同\r\n"},
        BytesCase{"csv_quoted", HitFormat::kCsv, "say \"yes\", then\r\nleave",
                  "system,table,record,field,description,value\r\n"
                  "合同管理,CONTRACT,12,CT02,标题,\"say \"\"yes\"\", then\r\nleave\"\r\n"},
        BytesCase{"csv_lone_lf", HitFormat::kCsv, "a\nb",
                  "system,table,record,field,description,value\r\n"
                  "合同管理,CONTRACT,12,CT02,标题,\"a\nb\"\r\n"},
        BytesCase{"tsv_plain", HitFormat::kTsv, "北京采购合同",
                  "system\ttable\trecord\tfield\tdescription\tvalue\n"
                  "合同管理\tCONTRACT\t12\tCT02\t标题\t北京采购合同\n"},
        BytesCase{"tsv_escaped", HitFormat::kTsv, "a\tb\nc\rd\\e",
                  "system\ttable\trecord\tfield\tdescription\tvalue\n"
                  "合同管理\tCONTRACT\t12\tCT02\t标题\ta\\tb\\nc\\rd\\\\e\n"}),
    [](const testing::TestParamInfo<BytesCase>& row) { return std::string(row.param.name); });

// Every format reads back to the hits written, whatever the values hold.
TEST(HitFormatTest, ReadsBackWhatItWrote) {
  // The backslash case ends in a backslash and the letter n, which must not come back as a line
  // feed. The NUL case passes its length of 10 because a plain literal would stop at the NUL.
  const std::vector<std::string> values = {"北京采购合同",
                                           "",
                                           "comma, here",
                                           "\"quoted\"",
                                           "line\r\nbreak",
                                           "lf\nonly",
                                           "tab\there",
                                           "back\\slash\\n",
                                           std::string("nul\0inside", 10),
                                           "\x7f\x1f",
                                           "  blanks  ",
                                           "尾巴"};
  std::vector<FoundHit> hits;
  std::vector<HitRow> expected;
  int record = 0;
  for (const std::string& value : values) {
    // The system, table, field and description also hold separators, quotes or backslashes, so
    // quoting is exercised in columns other than the value. The hit views the string inside
    // values, which must stay unchanged until the last Written call.
    hits.push_back({"文档, \"管理\"", "DOC\tX", ++record, "F\\1", "说明\n二", value});
    expected.push_back(
        {"文档, \"管理\"", "DOC\tX", std::to_string(record), "F\\1", "说明\n二", value});
  }
  for (const HitFormat format : kFormats) {
    std::vector<HitRow> rows;
    std::string error;
    // Stops the test on a failed read, since comparing the rows would then say nothing useful.
    ASSERT_TRUE(ReadHits(format, Written(format, hits), &rows, &error))
        << HitFormatName(format) << ": " << error;
    EXPECT_EQ(rows, expected) << HitFormatName(format);
  }
}

TEST(HitFormatTest, NoHitsIsTheHeaderAlone) {
  for (const HitFormat format : kFormats) {
    // Starts with one row, so the check below also proves that ReadHits drops what the vector held
    // before.
    std::vector<HitRow> rows = {HitRow()};
    std::string error;
    EXPECT_TRUE(ReadHits(format, Written(format, {}), &rows, &error)) << error;
    EXPECT_TRUE(rows.empty());
  }
  EXPECT_EQ(Written(HitFormat::kJsonLines, {}), "");
}

// The reader is strict, so that a test through it catches a writer's slip.
struct MalformedCase {
  const char* name;
  HitFormat format;
  std::string text;
};

class HitReaderMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(HitReaderMalformedTest, Refuses) {
  std::vector<HitRow> rows;
  std::string error;
  EXPECT_FALSE(ReadHits(GetParam().format, GetParam().text, &rows, &error));
  EXPECT_FALSE(error.empty());
}

// The header is correct in the csv and tsv cases other than csv_wrong_header, so that the named
// slip is what gets refused. In csv_open_quote the final CRLF falls inside the unclosed field, and
// the text ends before the quote does. In jsonl_number_record the record is the number 1 where the
// format has the string "1".
INSTANTIATE_TEST_SUITE_P(
    Rows, HitReaderMalformedTest,
    testing::Values(
        MalformedCase{"csv_lf_line_end", HitFormat::kCsv,
                      "system,table,record,field,description,value\n"},
        MalformedCase{"csv_wrong_header", HitFormat::kCsv, "system,table\r\n"},
        MalformedCase{"csv_short_row", HitFormat::kCsv,
                      "system,table,record,field,description,value\r\na,b\r\n"},
        MalformedCase{"csv_open_quote", HitFormat::kCsv,
                      "system,table,record,field,description,value\r\na,b,1,f,d,\"v\r\n"},
        MalformedCase{"tsv_bad_escape", HitFormat::kTsv,
                      "system\ttable\trecord\tfield\tdescription\tvalue\na\tb\t1\tf\td\t\\x\n"},
        MalformedCase{"tsv_no_line_end", HitFormat::kTsv,
                      "system\ttable\trecord\tfield\tdescription\tvalue"},
        MalformedCase{"jsonl_number_record", HitFormat::kJsonLines,
                      "{\"system\":\"a\",\"table\":\"b\",\"record\":1,\"field\":\"f\","
                      "\"description\":\"d\",\"value\":\"v\"}\n"},
        MalformedCase{"jsonl_keys_out_of_order", HitFormat::kJsonLines,
                      "{\"table\":\"b\",\"system\":\"a\",\"record\":\"1\",\"field\":\"f\","
                      "\"description\":\"d\",\"value\":\"v\"}\n"},
        MalformedCase{"jsonl_extra_key", HitFormat::kJsonLines,
                      "{\"system\":\"a\",\"table\":\"b\",\"record\":\"1\",\"field\":\"f\","
                      "\"description\":\"d\",\"value\":\"v\",\"x\":\"y\"}\n"}),
    [](const testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::hitformats
