/*
 * Tests the parsing of the search command line, with no database and no component. A table of
 * command lines goes through one parameterized test, which compares the request first and then
 * either the parsed fields or a part of the error message. The two plain tests cover fields the
 * table has no columns for, such as the directory, the format and the limit. They also parse twice
 * into the same SearchOptions, so a value left over from the first parse would show.
 */
#include "host/tools/search_options.h"

#include <gtest/gtest.h>

namespace pavex::host {
namespace {

struct ParseCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> args;
  CommandRequest request;
  const char* target;   // when kSearch
  const char* phrase;   // when kSearch
  const char* systems;  // "TABLE=DESCRIPTION;..." when kSearch
  ProgressMode progress;
  // Looked for anywhere in the message, so a row need not repeat the full wording. Rows that
  // expect no error leave it empty, and it is not read for them.
  const char* error;  // a part of the message, when kUsageError
};

// The last system ends with a ';' too, so an expected text must as well: "meeting=meeting;" for
// one system given without a description. No systems give an empty text.
std::string Systems(const std::vector<SystemChoice>& systems) {
  std::string text;
  for (const SystemChoice& system : systems) text += system.table + "=" + system.description + ";";
  return text;
}

// A row with two mistakes would show only the first, as parsing stops there. LimitTooLarge takes a
// number past the range of a 32-bit int, LimitNotANumber one with a letter after its digits.
// DbTwiceWithEquals and TargetTwice mix the two spellings of an option, which count as the same.
// In BlankPhrase the words of one and two blanks join to four blanks, which is still no word.
const ParseCase kParseCases[] = {
    {"Directory",
     {"--db", "/d", "合同"},
     CommandRequest::kRun,
     "sqlite:/d",
     "合同",
     "",
     ProgressMode::kAuto,
     ""},
    {"DirectoryWithEquals",
     {"--db=/d", "合同"},
     CommandRequest::kRun,
     "sqlite:/d",
     "合同",
     "",
     ProgressMode::kAuto,
     ""},
    {"Target",
     {"--target", "odbc:DSN=x", "a"},
     CommandRequest::kRun,
     "odbc:DSN=x",
     "a",
     "",
     ProgressMode::kAuto,
     ""},
    {"WordsJoinedByBlanks",
     {"北京", "--db", "/d", "采购", "2024"},
     CommandRequest::kRun,
     "sqlite:/d",
     "北京 采购 2024",
     "",
     ProgressMode::kAuto,
     ""},
    {"Systems",
     {"--db", "/d", "--system", "CONTRACT=合同管理", "--system=meeting", "--system", "X=a=b", "p"},
     CommandRequest::kRun,
     "sqlite:/d",
     "p",
     "CONTRACT=合同管理;meeting=meeting;X=a=b;",
     ProgressMode::kAuto,
     ""},
    {"Progress",
     {"--progress=never", "--db", "/d", "p"},
     CommandRequest::kRun,
     "sqlite:/d",
     "p",
     "",
     ProgressMode::kNever,
     ""},
    {"PhraseAfterDashes",
     {"--db", "/d", "--", "-x", "--y"},
     CommandRequest::kRun,
     "sqlite:/d",
     "-x --y",
     "",
     ProgressMode::kAuto,
     ""},
    {"Help", {"--db", "/d", "--help"}, CommandRequest::kHelp, "", "", "", ProgressMode::kAuto, ""},
    {"NoDatabase",
     {"合同"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--db DIR or --target"},
    {"BothDatabases",
     {"--db", "/d", "--target", "sqlite:/e", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "not both"},
    {"NoPhrase",
     {"--db", "/d"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "PHRASE"},
    {"BlankPhrase",
     {"--db", "/d", " ", "  "},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "PHRASE"},
    {"MissingValue",
     {"p", "--db"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--db needs a value"},
    {"EmptyValue",
     {"p", "--target="},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--target needs a value"},
    {"TableNotAName",
     {"--db", "/d", "--system", "X;DROP=d", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "TABLE must be"},
    {"EmptyTable",
     {"--db", "/d", "--system", "=d", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "TABLE must be"},
    {"BadProgress",
     {"--db", "/d", "--progress", "sometimes", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "auto, always or never"},
    {"DbTwice",
     {"--db", "/d", "--db", "/e", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--db is given twice"},
    {"DbTwiceWithEquals",
     {"--db=/d", "--db", "/e", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--db is given twice"},
    {"TargetTwice",
     {"--target", "sqlite:/d", "--target=sqlite:/e", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--target is given twice"},
    {"FormatTwice",
     {"--db", "/d", "--format", "csv", "--format", "tsv", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--format is given twice"},
    {"QuietTwice",
     {"--db", "/d", "-q", "--quiet", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--quiet is given twice"},
    {"BadFormat",
     {"--db", "/d", "--format", "xml", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "text, jsonl, csv or tsv, not xml"},
    {"LimitZero",
     {"--db", "/d", "--limit", "0", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--limit takes a number"},
    {"LimitNotANumber",
     {"--db", "/d", "--limit=10x", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--limit takes a number"},
    {"LimitTooLarge",
     {"--db", "/d", "--limit", "99999999999", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--limit takes a number"},
    {"BlankNarrowing",
     {"--db", "/d", "--narrow", " ", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "--narrow needs a PHRASE"},
    {"UnknownOption",
     {"--db", "/d", "--fast", "p"},
     CommandRequest::kUsageError,
     "",
     "",
     "",
     ProgressMode::kAuto,
     "unknown option --fast"},
};

class ParseSearchOptionsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSearchOptionsTest, ReadsTheCommandLine) {
  const ParseCase& c = GetParam();
  SearchOptions options;
  std::string error;
  // ASSERT ends the case here on a mismatch, as the fields below mean nothing for another request;
  // the parser's message is printed to tell why.
  ASSERT_EQ(ParseSearchOptions(c.args, &options, &error), c.request) << error;
  // A kHelp row is done once the request matches: the parser returned before it joined the phrase
  // or built a target.
  if (c.request == CommandRequest::kUsageError) {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  } else if (c.request == CommandRequest::kRun) {
    EXPECT_EQ(options.target, c.target);
    EXPECT_EQ(options.phrase, c.phrase);
    EXPECT_EQ(Systems(options.systems), c.systems);
    EXPECT_EQ(options.progress, c.progress);
  }
}

TEST(SearchFolderTest, KeepsTheFolderOfDbOnly) {
  SearchOptions options;
  std::string error;
  // The vector is a temporary that lives until the call has returned, which is long enough for the
  // span over it.
  ASSERT_EQ(ParseSearchOptions(std::vector<std::string>{"--db", "demo", "p"}, &options, &error),
            CommandRequest::kRun);
  EXPECT_EQ(options.directory, "demo");
  // options still holds "demo" from the parse above. The parser resets it first, so the directory
  // must come out empty.
  ASSERT_EQ(ParseSearchOptions(std::vector<std::string>{"--target", "sqlite:demo", "p"}, &options,
                               &error),
            CommandRequest::kRun);
  EXPECT_EQ(options.directory, "");
}

TEST(SearchOutputOptionsTest, ReadsFormatNarrowingsLimitAndQuiet) {
  SearchOptions options;
  std::string error;
  // Mixes both ways to give a value, after a blank and after '=', with the short -q. The second
  // narrowing is one argument with a blank inside and must stay one phrase.
  ASSERT_EQ(ParseSearchOptions(
                std::vector<std::string>{"--db", "d", "--narrow", "北京", "-q", "--format=csv",
                                         "--narrow=采购 合同", "--limit", "25", "p"},
                &options, &error),
            CommandRequest::kRun)
      << error;
  // The order counts: RunSearch applies the narrowings one after another as they stand here.
  EXPECT_EQ(options.narrowings, (std::vector<std::string>{"北京", "采购 合同"}));
  EXPECT_EQ(options.format, hitformats::HitFormat::kCsv);
  EXPECT_EQ(options.limit, 25);
  EXPECT_TRUE(options.quiet);
  ASSERT_EQ(ParseSearchOptions(std::vector<std::string>{"--db", "d", "--format", "text", "p"},
                               &options, &error),
            CommandRequest::kRun);
  // Asking for text leaves no HitFormat, and the fields below are back at their defaults although
  // the first parse had set 25, -q and two narrowings.
  EXPECT_FALSE(options.format.has_value());
  EXPECT_EQ(options.limit, 0);
  EXPECT_FALSE(options.quiet);
  EXPECT_TRUE(options.narrowings.empty());
}

// Runs the test once per row; the lambda names it after the row, as in
// CommandLines/ParseSearchOptionsTest.ReadsTheCommandLine/LimitZero, so that a failure or a test
// filter points at one row.
INSTANTIATE_TEST_SUITE_P(CommandLines, ParseSearchOptionsTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::host
