// The search run end to end: a real SQLite fixture, a hand-made registry and
// a host that records the events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

#include "pavex/ui/desktop.h"
#include "pavex/ui/platform.h"
#include "platform/zavazaz/testing/test_locale.h"
#include "search/stop_flag.h"
#include "search/testing/search_test_fixture.h"
#include "zavazaz/zavazaz.h"

namespace pavex::search::testing {
namespace {

using Lines = std::vector<std::string>;

// Compared character by character: two blanks follow each condition, and the identifier column
// CT00 is selected last but takes no part in the Where.
const char kContractSql[] =
    "Select TITLE, PARTY, CT00 From CONTRACT Where (TITLE Like '%合作%')  OR "
    "(PARTY Like '%合作%')  ";
const char kDocSql[] = "Select NAME, DC00 From DOC Where (NAME Like '%合作%')  ";

// Each chosen field raises one loading event, followed by one for the identifier column, which
// goes by its own name CT00 here and by the caption IDNO in the results.
const Lines kContractStart = {
    "StartSearchMainTable 合同 CONTRACT",  "LoadingSelectedFields CONTRACT 标题",
    "LoadingSelectedFields CONTRACT 对方", "LoadingSelectedFields CONTRACT CT00",
    "LoadFinishSelectedFields CONTRACT",
};
// The flag is true on a record's first value and false on the rest. 甲方 does not contain 合作 but is
// reported because its record matched through TITLE.
const Lines kContractHits = {
    "SearchInfo true TITLE 标题 合作协议", "SearchInfo false PARTY 对方 甲方",
    "SearchInfo false CT00 IDNO C1",       "SearchInfo true PARTY 对方 合作伙伴",
    "SearchInfo false CT00 IDNO C4",
};
const Lines kDocStart = {
    "StartSearchMainTable 文档 DOC",
    "LoadingSelectedFields DOC 名称",
    "LoadingSelectedFields DOC DC00",
    "LoadFinishSelectedFields DOC",
};
const Lines kDocHits = {"SearchInfo true NAME 名称 合作备忘录", "SearchInfo false DC00 IDNO D1"};

Lines concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The SELECT statements of the search itself, leaving out those of the loads.
std::vector<std::string> searchStatements(const std::vector<TracedCall>& execs) {
  std::vector<std::string> out;
  for (const TracedCall& call : execs) {
    const std::string& sql = call.texts.at(0);
    // A capital Where followed by an opening bracket marks a search statement, and the comparison
    // minds case.
    if (sql.find(" Where (") != std::string::npos) out.push_back(sql);
  }
  return out;
}

class SearchRunTest : public TwoSystemsFixture {
 protected:
  // What every run leaves behind, however it ended.
  void expectCleanEnd() {
    EXPECT_EQ(zvz_OpenStatementCount(0), 0);
    EXPECT_FALSE(progressWindowOpen());
    EXPECT_EQ(host_.frmSt, nullptr);
    // Set after a normal end as well, so a true flag here does not mean that someone stopped the
    // run.
    EXPECT_TRUE(gblnSearchStopped());
  }
  // The operations traced after the last search statement.
  std::vector<std::string> operationsAfterLastSearch() const {
    std::vector<std::string> out;
    for (const TracedCall& call : trace_) {
      // Each search statement empties the collection, so what remains came after the last one.
      // With no search statement in the trace, the operations of the whole trace are returned.
      if (call.operation == "ExecSQL" && call.texts.at(0).find(" Where (") != std::string::npos) {
        out.clear();
        continue;
      }
      if (call.operation == "sysUseDataBase") {
        out.push_back("sysUseDataBase " + call.texts.at(0));
      } else if (call.operation == "odbc_FreeStmtHandle") {
        out.push_back("odbc_FreeStmtHandle");
      }
    }
    return out;
  }
};

TEST_F(SearchRunTest, ReportsEveryValueOfEveryMatchingRecord) {
  bool shownTopmost = false;
  host_.handler = [&](const std::string&) {
    shownTopmost = host_.frmSt && host_.frmSt->visible() && host_.frmSt->topmost();
  };
  search(u"合作");

  EXPECT_EQ(host_.lines,
            concat({kContractStart, kContractHits, kDocStart, kDocHits, {"UnloadWindow"}}));
  // Record 2 matched, but its only value was cut off by the buffer: a gap.
  EXPECT_EQ(rows(), (Lines{
                        "合作协议|合同|标题|TITLE|CONTRACT|1",
                        "甲方|合同|对方|PARTY|CONTRACT|1",
                        "C1|合同|IDNO|CT00|CONTRACT|1",
                        "合作伙伴|合同|对方|PARTY|CONTRACT|3",
                        "C4|合同|IDNO|CT00|CONTRACT|3",
                        "合作备忘录|文档|名称|NAME|DOC|1",
                        "D1|文档|IDNO|DC00|DOC|1",
                    }));
  EXPECT_EQ(searchStatements(calls("ExecSQL")), (Lines{kContractSql, kDocSql}));
  EXPECT_EQ(selections().front(), "TESK_DATA");
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle", "sysUseDataBase TESK_SYS"}));
  EXPECT_TRUE(shownTopmost);
  expectCleanEnd();
}

struct KindRow {
  const char* name;
  std::int32_t kind;
  std::vector<std::string> statements;
  Lines rows;
};

// The phrase 50% tells the kinds apart. Kind 1 escapes the percent sign, so %50^%% matches a
// literal 50% and finds 50%折扣 alone. Kind 2 leaves it a wildcard, so 500台 matches too. The record
// number counts the rows a statement returned: D3 is record 2 under kind 2.
TEST_F(SearchRunTest, DatabaseKinds) {
  const KindRow rows_[] = {
      {"kind 1: patterns escaped",
       1,
       {"Select TITLE, PARTY, CT00 From CONTRACT Where (TITLE Like '%50^%%' Escape '^')  OR "
        "(PARTY Like '%50^%%' Escape '^')  ",
        "Select NAME, DC00 From DOC Where (NAME Like '%50^%%' Escape '^')  "},
       {"50%折扣|文档|名称|NAME|DOC|1", "D2|文档|IDNO|DC00|DOC|1"}},
      {"kind 2: the percent sign is a wildcard",
       2,
       {"Select TITLE, PARTY, CT00 From CONTRACT Where (TITLE Like '%50%%')  OR "
        "(PARTY Like '%50%%')  ",
        "Select NAME, DC00 From DOC Where (NAME Like '%50%%')  "},
       {"50%折扣|文档|名称|NAME|DOC|1", "D2|文档|IDNO|DC00|DOC|1", "500台|文档|名称|NAME|DOC|2",
        "D3|文档|IDNO|DC00|DOC|2"}},
  };
  for (const KindRow& row : rows_) {
    SCOPED_TRACE(row.name);
    // Both kinds run on one fixture, so the trace starts afresh for each; the result list needs no
    // such step because a search clears it.
    trace_.clear();
    setKind(row.kind);
    search(u"50%");
    EXPECT_EQ(searchStatements(calls("ExecSQL")), row.statements);
    EXPECT_EQ(rows(), row.rows);
    if (row.kind == 2) {
      // Only the switch to "TESK_DATA" after each system's load; the first
      // row is taken by moving next.
      EXPECT_EQ(selections(), (Lines{"TESK_DATA", "TESK_DATA"}));
      EXPECT_TRUE(calls("sysBufferTableMoveFrist").empty());
    } else {
      EXPECT_EQ(selections().front(), "TESK_DATA");
      EXPECT_EQ(selections().back(), "TESK_SYS");
      EXPECT_FALSE(calls("sysBufferTableMoveFrist").empty());
    }
    expectCleanEnd();
  }
}

// Where narrow text is another codeset than UTF-8, a value takes its form
// (a character GBK lacks becomes '?'), and a change of the locale during
// the run holds from the next row on.
TEST_F(SearchRunTest, ValuesTakeTheFormOfTheLocaleInForceWhenTheirRowIsRead) {
  // Puts a character that GBK lacks into the PARTY of C4, which is read after record 1 and so
  // after the locale has changed.
  exec("TESK_DATA", {"UPDATE CONTRACT SET PARTY = PARTY || '\U00020000' WHERE CT00 = 'C4'"});
  std::optional<zavazaz::testing::GbkLocale> gbk;
  host_.handler = [&](const std::string& line) {
    // Switches once, at the first reported value: record 1's row has been read by then and keeps
    // its form, while record 3 is read under GBK.
    if (!gbk && line.starts_with("SearchInfo")) gbk.emplace();
  };
  search(u"合作");
  if (!gbk->active()) GTEST_SKIP() << "no GBK locale on this machine";
  gbk.reset();
  const Lines all = rows();
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all.front(), "合作协议|合同|标题|TITLE|CONTRACT|1");
  EXPECT_TRUE(all[3].starts_with("合作伙伴?")) << all[3];

  host_.handler = nullptr;
  search(u"合作");
  EXPECT_EQ(rows()[3], "合作伙伴\U00020000|合同|对方|PARTY|CONTRACT|3");
}

// The click is queued, not carried out inside the handler. The run takes it when it processes
// pending messages before the next value, so one value is reported and 甲方 of the same record is
// not.
TEST_F(SearchRunTest, CancelButtonWhileARecordIsFetched) {
  host_.handler = [&](const std::string& line) {
    if (line == "SearchInfo true TITLE 标题 合作协议") {
      ui::Desktop::current().post(
          {.action = ui::InputAction::kClick, .form = u"frmState", .control = u"Command1"});
    }
  };
  search(u"合作");

  EXPECT_EQ(host_.lines,
            concat({kContractStart, {"SearchInfo true TITLE 标题 合作协议", "UnloadWindow"}}));
  EXPECT_EQ(rows(), (Lines{"合作协议|合同|标题|TITLE|CONTRACT|1"}));
  EXPECT_EQ(searchStatements(calls("ExecSQL")), (Lines{kContractSql}));
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle", "sysUseDataBase TESK_SYS"}));
  // The button ends this run but does not mark the instance, which is why TESK_SYS is selected
  // again; cancelSearching in the next test does mark it.
  EXPECT_FALSE(host_.mblnCancelled);
  expectCleanEnd();
}

TEST_F(SearchRunTest, CancelSearchingFromAHandlerMarksTheInstanceForGood) {
  host_.handler = [&](const std::string& line) {
    if (line == "SearchInfo true TITLE 标题 合作协议") {
      host_.cancelSearching();
      host_.cancelSearching();  // nothing more: the window is gone
    }
  };
  search(u"合作");
  EXPECT_EQ(host_.lines,
            concat({kContractStart, {"SearchInfo true TITLE 标题 合作协议", "UnloadWindow"}}));
  EXPECT_TRUE(host_.mblnCancelled);
  // The statement is freed even so; "TESK_SYS" is not selected again.
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle"}));
  expectCleanEnd();

  // A later run of the cancelled instance: the stop flag is cleared again,
  // statements are still freed, and the connection stays on "TESK_DATA".
  host_.lines.clear();
  trace_.clear();
  bool stoppedDuringRun = true;
  host_.handler = [&](const std::string&) { stoppedDuringRun = gblnSearchStopped(); };
  // mblnCancelled is still set from the first run. It does not keep a new search from running to
  // its end; it does keep TESK_SYS from being selected.
  search(u"合作");
  EXPECT_FALSE(stoppedDuringRun);
  EXPECT_EQ(host_.lines,
            concat({kContractStart, kContractHits, kDocStart, kDocHits, {"UnloadWindow"}}));
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle"}));
  EXPECT_EQ(selections().back(), "TESK_DATA");
  expectCleanEnd();
}

// The fields are loaded before the phrase is taken apart, so CONTRACT's start events come even for
// blanks; then the run ends without a search statement and without reaching DOC. Setting
// mblnCancelled beforehand shows the one difference: the connection stays on TESK_DATA.
TEST_F(SearchRunTest, ErrorPathClosesTheWindow) {
  for (bool cancelledBefore : {false, true}) {
    SCOPED_TRACE(cancelledBefore ? "cancelled before" : "not cancelled");
    host_.lines.clear();
    trace_.clear();
    host_.mblnCancelled = cancelledBefore;
    search(u"   ");  // blanks only: no word to search for
    EXPECT_EQ(host_.lines, concat({kContractStart, {"UnloadWindow"}}));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(searchStatements(calls("ExecSQL")).empty());
    EXPECT_EQ(selections().back(), cancelledBefore ? "TESK_DATA" : "TESK_SYS");
    expectCleanEnd();
  }
}

TEST_F(SearchRunTest, SystemWithoutChosenFieldsIsSkipped) {
  addSystem(u"EMPTY", u"空");
  // Systems are searched in the order they were added, so DOC is taken out and added again to put
  // EMPTY between two systems that have hits. That DOC is still searched shows that a system
  // without fields does not end the run.
  removeSystem(u"DOC");
  addSystem(u"DOC", u"文档");
  search(u"合作");
  EXPECT_EQ(host_.lines,
            concat({kContractStart,
                    kContractHits,
                    {"StartSearchMainTable 空 EMPTY", "LoadFinishSelectedFields EMPTY"},
                    kDocStart,
                    kDocHits,
                    {"UnloadWindow"}}));
  EXPECT_EQ(searchStatements(calls("ExecSQL")), (Lines{kContractSql, kDocSql}));
  expectCleanEnd();
}

TEST(StopFlagTest, SetOnEveryThreadBeforeItsFirstRun) {
  // No progress window is open on a thread that never searched.
  bool initial = false;
  // The flag belongs to the thread, so it is read on a new one that no earlier test can have
  // touched. join comes before the check, so the write to initial is finished by then.
  std::thread([&] { initial = gblnSearchStopped(); }).join();
  EXPECT_TRUE(initial);
}

TEST_F(SearchRunTest, NoSystemRegistered) {
  search(u"合作");
  removeSystem(u"CONTRACT");
  removeSystem(u"DOC");
  host_.lines.clear();
  trace_.clear();
  // Cleared by hand because the search above left it set. Still false at the end, it shows that a
  // run with no system leaves the flag alone.
  gblnSearchStopped() = false;
  search(u"合作");
  EXPECT_TRUE(rows().empty());  // the earlier result is cleared
  EXPECT_TRUE(host_.lines.empty());
  EXPECT_TRUE(trace_.empty());
  EXPECT_FALSE(progressWindowOpen());
  EXPECT_FALSE(gblnSearchStopped());
}

class UnsafeNameTest : public SearchRunTest {
 protected:
  // Gives CONTRACT X a chosen field, so that its name alone keeps it from being queried, and adds
  // DOC again behind it to show that the run goes on.
  void addBadTable() {
    exec("TESK_DATA", {"INSERT INTO XTJS VALUES(9, 0, 'CONTRACT X', 'TITLE', '标题')"});
    addSystem(u"CONTRACT X", u"坏表");
    removeSystem(u"DOC");
    addSystem(u"DOC", u"文档");
  }
  void addBadColumn() {
    // Would select and search an expression, not a column.
    exec("TESK_DATA", {"INSERT INTO XTJS VALUES(9, 0, 'CONTRACT', 'title||party', '拼接')"});
  }
};

// The system is announced and its field is loaded like those of the others; what is missing is its
// statement, and with it any SearchInfo.
TEST_F(UnsafeNameTest, SystemWithAnUnsafeTableNameIsNotQueried) {
  addBadTable();
  search(u"合作");
  EXPECT_EQ(host_.lines, concat({kContractStart,
                                 kContractHits,
                                 {"StartSearchMainTable 坏表 CONTRACT X",
                                  "LoadingSelectedFields CONTRACT X 标题",
                                  "LoadFinishSelectedFields CONTRACT X"},
                                 kDocStart,
                                 kDocHits,
                                 {"UnloadWindow"}}));
  EXPECT_EQ(searchStatements(calls("ExecSQL")), (Lines{kContractSql, kDocSql}));
  expectCleanEnd();
}

// One unsafe column takes the whole of CONTRACT out of the search, although TITLE and PARTY are
// plain names: no statement is run with the columns that remain.
TEST_F(UnsafeNameTest, SystemWithAnUnsafeColumnNameIsNotQueried) {
  addBadColumn();
  search(u"合作");
  EXPECT_EQ(host_.lines,
            concat({{"StartSearchMainTable 合同 CONTRACT", "LoadingSelectedFields CONTRACT 标题",
                     "LoadingSelectedFields CONTRACT 对方", "LoadingSelectedFields CONTRACT 拼接",
                     "LoadingSelectedFields CONTRACT CT00", "LoadFinishSelectedFields CONTRACT"},
                    kDocStart,
                    kDocHits,
                    {"UnloadWindow"}}));
  EXPECT_EQ(searchStatements(calls("ExecSQL")), (Lines{kDocSql}));
  expectCleanEnd();
}

// A host that calls back into the component from inside one of its handlers.
struct ReentryRow {
  const char* name;
  const char* trigger;  // the event line inside which the handler acts
  // Takes the base class because ReentryTest is declared further down; the actions cast back to
  // it, which holds because the test passes itself.
  std::function<void(SearchRunTest&)> action;
  bool reachesDoc;  // the outer run must still reach the second system
};

class ReentryTest : public SearchRunTest {
 public:
  void searchAgain(const std::u16string& phrase) { search(phrase); }
  void narrowNow(const std::u16string& phrase) { (void)narrow(phrase); }
  void remove(const std::u16string& key) { removeSystem(key); }
  void add(const std::u16string& key, const std::u16string& caption) { addSystem(key, caption); }
  void cancel() { host_.cancelSearching(); }
};

TEST_F(ReentryTest, HandlersMayCallAnything) {
  const ReentryRow rows_[] = {
      {"search again from SearchInfo", "SearchInfo true TITLE 标题 合作协议",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).searchAgain(u"备忘"); }, false},
      {"search again from StartSearchMainTable", "StartSearchMainTable 合同 CONTRACT",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).searchAgain(u"合作"); }, false},
      {"search again from a loading event", "LoadingSelectedFields CONTRACT 对方",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).searchAgain(u"合作"); }, false},
      {"narrow from SearchInfo", "SearchInfo false PARTY 对方 甲方",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).narrowNow(u"甲"); }, true},
      {"cancel, then search again", "SearchInfo false PARTY 对方 甲方",
       [](SearchRunTest& t) {
         static_cast<ReentryTest&>(t).cancel();
         static_cast<ReentryTest&>(t).searchAgain(u"合作");
       },
       false},
      {"remove the system being searched, from SearchInfo", "SearchInfo true TITLE 标题 合作协议",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).remove(u"CONTRACT"); }, false},
      {"remove it from StartSearchMainTable", "StartSearchMainTable 合同 CONTRACT",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).remove(u"CONTRACT"); }, false},
      {"remove it from a loading event", "LoadingSelectedFields CONTRACT 标题",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).remove(u"CONTRACT"); }, false},
      {"remove it and register it again, from SearchInfo", "SearchInfo true TITLE 标题 合作协议",
       [](SearchRunTest& t) {
         auto& r = static_cast<ReentryTest&>(t);
         r.remove(u"CONTRACT");
         r.add(u"CONTRACT", u"合同");
       },
       false},
      {"remove the next system", "SearchInfo true TITLE 标题 合作协议",
       [](SearchRunTest& t) { static_cast<ReentryTest&>(t).remove(u"DOC"); }, false},
      {"remove every system, then search", "SearchInfo true TITLE 标题 合作协议",
       [](SearchRunTest& t) {
         auto& r = static_cast<ReentryTest&>(t);
         r.remove(u"CONTRACT");
         r.remove(u"DOC");
         r.searchAgain(u"合作");
       },
       false},
  };
  for (const ReentryRow& row : rows_) {
    SCOPED_TRACE(row.name);
    frmSet_->tabItem.clear();  // start again from the two systems
    frmSet_->collectionListView.clear();
    // Index 0 of the two control arrays stays loaded; the other elements are unloaded, so that
    // addSystem starts from the same state for each row.
    for (int index : frmSet_->lstChose.indices()) {
      if (index > 0) {
        ASSERT_TRUE(frmSet_->lstChose.unload(index).isOk());
        ASSERT_TRUE(frmSet_->lstCanChoose.unload(index).isOk());
      }
    }
    addSystem(u"CONTRACT", u"合同");
    addSystem(u"DOC", u"文档");
    host_.lines.clear();
    // One of the rows cancels the instance, and the mark would otherwise carry over into the rows
    // after it.
    host_.mblnCancelled = false;
    bool acted = false;
    host_.handler = [&](const std::string& line) {
      // Acts once. An inner search for 合作 raises the trigger line again through the same host, and
      // without this check the handler would call itself without end.
      if (acted || line != row.trigger) return;
      acted = true;
      row.action(*this);
    };
    search(u"合作");
    EXPECT_TRUE(acted);
    const bool docStarted =
        std::count(host_.lines.begin(), host_.lines.end(), "StartSearchMainTable 文档 DOC") > 0;
    // A false value claims nothing: an inner search may start DOC itself, so its absence is not
    // checked.
    if (row.reachesDoc) {
      EXPECT_TRUE(docStarted);
    }
    expectCleanEnd();
  }
}

// One value is out when CONTRACT disappears; no further value and no DOC follow. The error path
// still closes the window, frees the statement and then selects TESK_SYS, just as a stop by the
// cancel button does.
TEST_F(ReentryTest, RemovingTheSearchedSystemEndsTheRunByTheErrorPath) {
  host_.handler = [&](const std::string& line) {
    if (line == "SearchInfo true TITLE 标题 合作协议") remove(u"CONTRACT");
  };
  search(u"合作");
  EXPECT_EQ(host_.lines,
            concat({kContractStart, {"SearchInfo true TITLE 标题 合作协议", "UnloadWindow"}}));
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle", "sysUseDataBase TESK_SYS"}));
  expectCleanEnd();
}

// The inner search clears the outer run's first value and finds one DOC record. The outer run then
// ends without adding a row, so the list is the inner search's alone.
TEST_F(ReentryTest, ASearchInsideAHandlerLeavesItsOwnResult) {
  bool acted = false;
  host_.handler = [&](const std::string& line) {
    if (acted || line != "SearchInfo true TITLE 标题 合作协议") return;
    acted = true;
    searchAgain(u"备忘");
  };
  search(u"合作");
  EXPECT_EQ(rows(), (Lines{"合作备忘录|文档|名称|NAME|DOC|1", "D1|文档|IDNO|DC00|DOC|1"}));
  expectCleanEnd();
}

// A system whose statement scans long before it finds its one match, searched
// before DOC: a stop that comes while the statement runs interrupts it.
class InterruptTest : public SearchRunTest, private ui::PlatformWrapper {
 protected:
  // BIG holds 50,000 rows, B1 with v1 to B50000 with v50000. Adding it before DOC makes it the
  // first system searched. The test then installs itself as the desktop's platform, around the one
  // in use, so that dropped sees the input no window takes.
  InterruptTest() : ui::PlatformWrapper(ui::Desktop::current().platform()) {
    exec("TESK_SYS", {"INSERT INTO SMTN VALUES('BIG', 'BG00', 'X9', 'X10', 'X11')"});
    exec("TESK_DATA", {"INSERT INTO XTJS VALUES(4, 0, 'BIG', 'TITLE', '标题')",
                       "CREATE TABLE BIG(BG00 TEXT, TITLE TEXT)",
                       "INSERT INTO BIG WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                       "FROM N WHERE I < 50000) SELECT 'B' || I, 'v' || I FROM N"});
    removeSystem(u"CONTRACT");
    removeSystem(u"DOC");
    addSystem(u"BIG", u"大");
    addSystem(u"DOC", u"文档");
    trace_.clear();
    ui::Desktop::current().setPlatform(this);
  }
  // Puts the wrapped platform back before this object is gone, as the desktop would otherwise keep
  // pointing at it.
  ~InterruptTest() override { ui::Desktop::current().setPlatform(&target()); }

  // Input that no window of the component takes goes to the host's own
  // window: the operation traced last when it arrived, and the host's handler.
  void dropped(const ui::InputMessage&) override {
    // The name of the last traced call tells where the run stood when the input arrived:
    // sysBufferTableMoveFrist means that the first row was still being looked for.
    droppedDuring.push_back(trace_.empty() ? "" : trace_.back().operation);
    if (hostWindowHandler) hostWindowHandler();
  }
  // When the run has loaded BIG's fields, the person's input is queued: it
  // arrives while BIG's statement runs.
  void queueWhenBigIsLoaded(std::vector<ui::InputMessage> input) {
    // The input is captured by value because the handler runs after this function has returned.
    host_.handler = [this, input](const std::string& line) {
      if (line != "LoadFinishSelectedFields BIG") return;
      for (const ui::InputMessage& message : input) ui::Desktop::current().post(message);
    };
  }

  // No component window is called hostWindow, so this click ends up in dropped.
  static ui::InputMessage forTheHost() {
    return {.action = ui::InputAction::kClick, .form = u"hostWindow", .control = u"button"};
  }
  static ui::InputMessage cancelButton() {
    return {.action = ui::InputAction::kClick, .form = u"frmState", .control = u"Command1"};
  }

  std::vector<std::string> droppedDuring;
  std::function<void()> hostWindowHandler;
};

TEST_F(InterruptTest, QueuedInputIsTakenWhileTheStatementRuns) {
  queueWhenBigIsLoaded({forTheHost()});
  // v49999 occurs in one of the 50,000 rows, near the end, so the statement scans for long before
  // it yields a row. The single entry in droppedDuring shows that the click was taken once, during
  // that scan.
  search(u"v49999");
  EXPECT_EQ(droppedDuring, (Lines{"sysBufferTableMoveFrist"}));
  EXPECT_EQ(rows(), (Lines{"v49999|大|标题|TITLE|BIG|1", "B49999|大|IDNO|BG00|BIG|1"}));
  expectCleanEnd();

  // Also when the statement finds nothing: it is taken before it ends.
  droppedDuring.clear();
  // The handler is still in place and queues the click again; no title contains the word, so the
  // scan runs to the end of the table.
  search(u"nothing");
  EXPECT_EQ(droppedDuring, (Lines{"sysBufferTableMoveFrist"}));
  EXPECT_TRUE(rows().empty());
  expectCleanEnd();
}

TEST_F(InterruptTest, TheCancelButtonStopsTheRunningStatement) {
  queueWhenBigIsLoaded({forTheHost(), cancelButton()});
  search(u"nothing");
  EXPECT_EQ(droppedDuring, (Lines{"sysBufferTableMoveFrist"}));
  // Stopped as by the button between two values: DOC never searched, the
  // statement freed and "TESK_SYS" selected again.
  EXPECT_EQ(host_.lines.back(), "UnloadWindow");
  EXPECT_EQ(std::count(host_.lines.begin(), host_.lines.end(), "StartSearchMainTable 文档 DOC"), 0);
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle", "sysUseDataBase TESK_SYS"}));
  EXPECT_FALSE(host_.mblnCancelled);
  expectCleanEnd();
  // The interrupted statement is the stop, not a failure of the database.
  ASSERT_EQ(outcome_.systems().size(), 2u);
  EXPECT_EQ(outcome_.systems()[0].end, SystemEnd::kStopped);
  EXPECT_EQ(outcome_.systems()[1].end, SystemEnd::kStopped);

  // The connection answers at once: the same search again finds the record.
  host_.handler = nullptr;
  search(u"v49999");
  EXPECT_EQ(rows().size(), 2u);
  expectCleanEnd();
}

TEST_F(InterruptTest, CancelSearchingFromAMessageHandlerStopsTheRunningStatement) {
  // Here the cancel comes from the host's own code, called while the run processes messages inside
  // the statement. It marks the instance, which the button in the test above does not.
  hostWindowHandler = [this] {
    host_.cancelSearching();
    host_.cancelSearching();  // nothing more: the window is gone
  };
  queueWhenBigIsLoaded({forTheHost()});
  search(u"nothing");
  EXPECT_EQ(droppedDuring, (Lines{"sysBufferTableMoveFrist"}));
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(host_.mblnCancelled);
  // Freed even so; "TESK_SYS" is not selected again once cancelled.
  EXPECT_EQ(operationsAfterLastSearch(), (Lines{"odbc_FreeStmtHandle"}));
  expectCleanEnd();
}

}  // namespace
}  // namespace pavex::search::testing
