// How far a search got with each system: what the run tells its caller
// beside the events, on a real SQLite fixture with real failures (a dropped
// table, a renamed column, a statement too large, a damaged page, ...).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>

#include "pavex/ui/desktop.h"
#include "search/stop_flag.h"
#include "search/testing/search_test_fixture.h"
#include "zavazaz/zavazaz.h"
#include "zavazaz/zavazaz_testing.h"

namespace pavex::search::testing {
namespace {

// One system of an outcome as the rows below write it: its key, its end
// and a piece of its reason ("" when it has none).
struct ExpectedSystem {
  const char* key;
  SystemEnd end;
  const char* reasonPart;
};

class SearchOutcomeTest : public TwoSystemsFixture {
 public:
  void run(const std::string& sql) { exec("TESK_DATA", {sql}); }
  void addUnsafeColumn() {
    run("INSERT INTO XTJS VALUES(9, 0, 'CONTRACT', 'title||party', '拼接')");
  }
  // A system BIG of 360 records of about 500 bytes each, over many pages,
  // whose last page is then damaged on disk; the connection is opened again
  // so that nothing of the file is cached.
  void addDamagedSystem() {
    exec("TESK_SYS", {"INSERT INTO SMTN VALUES('BIG', 'BG00', 'X9', 'X10', 'X11')"});
    run("INSERT INTO XTJS VALUES(20, 0, 'BIG', 'NOTE', '备注')");
    run("CREATE TABLE BIG(BG00 INTEGER, NOTE TEXT)");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 360) "
        "INSERT INTO BIG SELECT i, '合作' || printf('%.480c', 'x') FROM n");
    run("PRAGMA wal_checkpoint(TRUNCATE)");
    addSystem(u"BIG", u"大表");
    zvz_Disconnect(hdbc_);
    const std::string file = (dir_ / "TESK_DATA.db").string();
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, -4096, SEEK_END), 0);  // the last page, a leaf of BIG
    const std::string garbage(64, '\xEE');
    ASSERT_EQ(std::fwrite(garbage.data(), 1, garbage.size(), f), garbage.size());
    std::fclose(f);
    hdbc_ = zvz_Connect(("sqlite:" + dir_.string()).c_str());
    ASSERT_GT(hdbc_, 0) << zvz_LastError(0);
  }
  // Makes the call after the handler fail once.
  void failNextCall() { zvz_InjectFault(0, ZVZ_FAULT_TRANSIENT); }
  void pressCancel() {
    ui::Desktop::current().post(
        {.action = ui::InputAction::kClick, .form = u"frmState", .control = u"Command1"});
  }
};

struct OutcomeRow {
  const char* name;
  std::function<void(SearchOutcomeTest&)> setUp;
  std::u16string phrase;
  const char* trigger;  // the event line inside which `act` runs, or nullptr
  std::function<void(SearchOutcomeTest&)> act;
  std::vector<ExpectedSystem> systems;
  int rows;  // result rows, or -1: some, but fewer than the system holds
};

std::u16string manyWords(int count) {
  std::u16string phrase;
  for (int i = 0; i < count; ++i) phrase += u"合作 ";
  return phrase;
}

void nothing(SearchOutcomeTest&) {}

const OutcomeRow kOutcomeRows[] = {
    {"every system read to its end",
     nothing,
     u"合作",
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kComplete, ""}, {"DOC", SystemEnd::kComplete, ""}},
     7},
    {"a dropped table",
     [](SearchOutcomeTest& t) { t.run("DROP TABLE DOC"); },
     u"合作",
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kComplete, ""},
      {"DOC", SystemEnd::kStatementFailed, "no such table: DOC"}},
     5},
    {"a renamed chosen column",
     [](SearchOutcomeTest& t) { t.run("ALTER TABLE DOC RENAME COLUMN NAME TO TITLE"); },
     u"合作",
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kComplete, ""},
      {"DOC", SystemEnd::kStatementFailed, "no such column: NAME"}},
     5},
    {"a phrase of more words than the database takes",
     nothing,
     manyWords(1200),
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kStatementFailed, "too large"},
      {"DOC", SystemEnd::kStatementFailed, "too large"}},
     0},
    {"a chosen column that is not a plain identifier",
     [](SearchOutcomeTest& t) { t.addUnsafeColumn(); },
     u"合作",
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kUnsafeName, "TITLE||PARTY"}, {"DOC", SystemEnd::kComplete, ""}},
     2},
    {"a phrase without words ends the search at the first system",
     nothing,
     u"  ",
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kStatementFailed, "cannot be built"},
      {"DOC", SystemEnd::kNotSearched, "合同"}},
     0},
    {"the cancel button while the first system is read",
     nothing,
     u"合作",
     "SearchInfo true TITLE 标题 合作协议",
     [](SearchOutcomeTest& t) { t.pressCancel(); },
     {{"CONTRACT", SystemEnd::kStopped, "stopped"}, {"DOC", SystemEnd::kStopped, "stopped"}},
     1},
    {"a value that cannot be read",
     nothing,
     u"合作",
     "SearchInfo true TITLE 标题 合作协议",
     [](SearchOutcomeTest& t) { t.failNextCall(); },
     {{"CONTRACT", SystemEnd::kFetchFailed, "injected fault"}, {"DOC", SystemEnd::kComplete, ""}},
     6},
    {"a row that cannot be read",
     nothing,
     u"合作",
     "SearchInfo false CT00 IDNO C1",
     [](SearchOutcomeTest& t) { t.failNextCall(); },
     {{"CONTRACT", SystemEnd::kFetchFailed, "injected fault"}, {"DOC", SystemEnd::kComplete, ""}},
     5},
    {"a damaged page",
     [](SearchOutcomeTest& t) { t.addDamagedSystem(); },
     u"合作",
     nullptr,
     nullptr,
     {{"CONTRACT", SystemEnd::kComplete, ""},
      {"DOC", SystemEnd::kComplete, ""},
      {"BIG", SystemEnd::kFetchFailed, "malformed"}},
     -1},
};

class SearchOutcomeRowTest : public SearchOutcomeTest,
                             public ::testing::WithParamInterface<OutcomeRow> {};

TEST_P(SearchOutcomeRowTest, EachSystemSaysWhetherItsResultIsComplete) {
  const OutcomeRow& row = GetParam();
  row.setUp(*this);
  bool acted = false;
  host_.handler = [&](const std::string& line) {
    if (acted || !row.trigger || line != row.trigger) return;
    acted = true;
    row.act(*this);
  };
  search(row.phrase);
  zvz_InjectFault(0, ZVZ_FAULT_OFF);
  EXPECT_EQ(acted, row.trigger != nullptr);

  const std::vector<SystemOutcome>& systems = outcome_.systems();
  ASSERT_EQ(systems.size(), row.systems.size());
  bool complete = true;
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const ExpectedSystem& want = row.systems[i];
    SCOPED_TRACE(want.key);
    EXPECT_EQ(utf8(systems[i].key), want.key);
    EXPECT_EQ(systems[i].end, want.end) << utf8(systems[i].reason);
    EXPECT_NE(utf8(systems[i].reason).find(want.reasonPart), std::string::npos)
        << utf8(systems[i].reason);
    EXPECT_EQ(systems[i].reason.empty(), want.end == SystemEnd::kComplete);
    complete = complete && want.end == SystemEnd::kComplete;
  }
  EXPECT_EQ(outcome_.complete(), complete);
  if (row.rows >= 0) {
    EXPECT_EQ(static_cast<int>(rows().size()), row.rows);
  } else {
    // The rows before the damage stand; the damaged page's do not come.
    const std::size_t big = rows().size() - 7;
    EXPECT_GT(big, 0u);
    EXPECT_LT(big, 720u);
  }
  EXPECT_EQ(zvz_OpenStatementCount(0), 0);
}

std::string rowName(const ::testing::TestParamInfo<OutcomeRow>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Probes, SearchOutcomeRowTest, ::testing::ValuesIn(kOutcomeRows), rowName);

// Names a user can choose and save in the dialog, or write into XTJS, that
// would not stand bare in a statement: the system is not queried, and says
// so, whichever it is.
const char* const kUnsafeNames[] = {
    "title||party", "A B",     "X;Y",  "X--", "X/*",         "[TITLE]", "`TITLE`",   "\"TITLE\"",
    "TITLE)",       "TITLE''", "T\tX", "T.X", "TITLE,PARTY", "T-X",     "TITLE AS X"};

class UnsafeNameOutcomeTest : public SearchOutcomeTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeNameOutcomeTest, SkipsItsSystemAndSaysSo) {
  run(std::string("INSERT INTO XTJS VALUES(9, 0, 'CONTRACT', '") + GetParam() + "', '坏')");
  search(u"合作");
  ASSERT_EQ(outcome_.systems().size(), 2u);
  EXPECT_EQ(outcome_.systems()[0].end, SystemEnd::kUnsafeName);
  EXPECT_NE(outcome_.systems()[0].reason.find(u"not a plain identifier"), std::u16string::npos);
  EXPECT_EQ(outcome_.systems()[1].end, SystemEnd::kComplete);
  EXPECT_FALSE(outcome_.complete());
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameOutcomeTest, ::testing::ValuesIn(kUnsafeNames));

TEST_F(SearchOutcomeTest, EmptyWithNoSystemRegistered) {
  removeSystem(u"CONTRACT");
  removeSystem(u"DOC");
  search(u"合作");
  EXPECT_TRUE(outcome_.systems().empty());
  EXPECT_TRUE(outcome_.complete());
}

}  // namespace
}  // namespace pavex::search::testing
