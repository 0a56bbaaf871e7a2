// Loading candidates and chosen fields from the catalog and settings tables.
#include "fieldconfig/field_loader.h"

#include <gtest/gtest.h>

#include "fieldconfig/testing/field_test_support.h"
#include "pavex/text/text.h"
#include "zavazaz/zavazaz_testing.h"

namespace pavex::fieldconfig::testing {
namespace {

using Lines = std::vector<std::string>;

// The four inequalities drop the special columns ST08 to ST11 from the candidates. The tests
// compare this text with the trace character for character, so a changed space or a reordered
// condition in the loader's statement fails them.
const std::string kCatalogSql =
    "ExecSQL [Select SC02, SC03 From SMCN, SMTN Where SC02 <> ST10 And SC02 <> ST11 And "
    "SC02 <> ST08 And SC02 <> ST09 And SC01 = ST01 And Upper(SC01) = '";

std::string catalogSql(const std::string& literal) { return kCatalogSql + literal + "']"; }
std::string settingsSql(const std::string& literal) {
  return "ExecSQL [Select JS02, JS03 From XTJS Where Upper(JS01) = '" + literal + "']";
}
// Unlike the other two statements, this one compares ST01 without Upper(), so the name has to
// reach the literal in upper case already. The apostrophe test passes "o'neil" and expects the
// literal O''NEIL here as well.
std::string recordIdSql(const std::string& literal) {
  return "ExecSQL [Select ST08 From SMTN Where ST01='" + literal + "']";
}

// Gives each test one system, CONTRACT, whose two lists sit at control index i_. The helpers load
// into that pair, and candidates() and chosen() render each item as key, text and tag, with "-"
// for an empty tag: "TITLE:标题:1" is the first chosen field.
class FieldLoaderTest : public DialogTest {
 protected:
  FieldLoaderTest() : i_(addSystem(u"CONTRACT", u"合同")) {}
  // Puts the database kind back to 1, because zvz_SetDbsFlag takes no connection and a kind 2 set
  // by one test would reach the next. The count then proves for each test, those that end a load
  // early included, that no statement handle stayed open.
  ~FieldLoaderTest() override {
    zvz_SetDbsFlag(1);
    EXPECT_EQ(zvz_OpenStatementCount(db_.hdbc()), 0);
  }

  FieldLoadContext context() { return {db_.hdbc(), *dialog_, events_}; }
  void loadTable(const std::u16string& table = u"CONTRACT") {
    LoadTableFields(context(), table, static_cast<std::int16_t>(i_));
  }
  void loadSelected(std::int16_t flag, const std::u16string& table = u"CONTRACT") {
    LoadSelectedFields(context(), table, static_cast<std::int16_t>(i_), flag);
  }
  Lines candidates() { return items(canChoose(i_)); }
  Lines chosen() { return items(chose(i_)); }

  // A catalog of three columns, the record-identifier column among them,
  // and one stored pick.
  void contractFixture() {
    db_.addTable("CONTRACT");
    db_.addColumn("CONTRACT", "title", "标题");
    db_.addColumn("CONTRACT", "ID00", "编号");
    db_.addColumn("CONTRACT", "AMOUNT", " 金额 ");
    db_.addStored(1, "contract", "title", "标题");
  }

  const int i_;
};

// The parameter is the database kind. Kind 2 selects no database and fetches even its first row
// with sysBufferTableMoveNext; kind 1 selects one before each group of statements and starts with
// sysBufferTableMoveFrist.
class FieldLoaderKindTest : public FieldLoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(FieldLoaderKindTest, LoadTableFieldsRunsTheStatementsInOrderAndRaisesEachEventFirst) {
  const bool kind2 = GetParam() == 2;
  zvz_SetDbsFlag(GetParam());
  contractFixture();
  // The trace starts after the fixture has filled the tables, so the exact comparison below sees
  // the load's own calls only.
  LibraryTrace trace;
  loadTable(u"Contract");

  // TITLE was a candidate first, as its LoadingFields event shows, and moved over when the chosen
  // list was read.
  EXPECT_EQ(candidates(), (Lines{"AMOUNT:金额:-"}));
  EXPECT_EQ(chosen(), (Lines{"TITLE:标题:1"}));
  EXPECT_EQ(canChoose(i_).tag(), u"Contract");  // as passed
  EXPECT_EQ(chose(i_).tag(), u"Contract");
  EXPECT_EQ(events_.lines,
            (Lines{"LoadingFields Contract 标题", "LoadingFields Contract 金额",
                   "LoadFinishFields Contract", "LoadingSelectedFields Contract 标题",
                   "LoadFinishSelectedFields Contract"}));

  const std::string first = kind2 ? "sysBufferTableMoveNext" : "sysBufferTableMoveFrist";
  // The kind is asked for once by the catalog load and once more by the chosen-list load that runs
  // inside it, hence the second odbc_GetDbsFlag after the last catalog row.
  Lines expected = {"odbc_GetDbsFlag"};
  if (!kind2) expected.push_back("sysUseDataBase [TESK_SYS]");
  for (const std::string& line :
       {catalogSql("CONTRACT"), first, std::string("sysBufferTableGetData 1"),
        std::string("sysBufferTableGetData 2"), std::string("sysBufferTableMoveNext"),
        std::string("sysBufferTableGetData 1"), std::string("sysBufferTableGetData 2"),
        std::string("sysBufferTableMoveNext"), std::string("odbc_GetDbsFlag")}) {
    expected.push_back(line);
  }
  if (!kind2) expected.push_back("sysUseDataBase [TESK_DATA]");
  for (const std::string& line :
       {settingsSql("CONTRACT"), first, std::string("sysBufferTableGetData 1"),
        std::string("sysBufferTableGetData 2"), std::string("sysBufferTableMoveNext"),
        std::string("odbc_FreeStmtHandle")}) {
    expected.push_back(line);
  }
  // The settings statement is freed before TESK_SYS is selected again. The last free belongs to
  // the catalog statement, which stays open while the chosen list loads.
  if (!kind2) expected.push_back("sysUseDataBase [TESK_SYS]");
  expected.push_back("odbc_FreeStmtHandle");
  EXPECT_EQ(trace.lines(), expected);
}

TEST_P(FieldLoaderKindTest, RecordIdentifierColumnEndsTheChosenListOnRequest) {
  const bool kind2 = GetParam() == 2;
  zvz_SetDbsFlag(GetParam());
  contractFixture();
  loadTable();
  events_.lines.clear();
  LibraryTrace trace;
  loadSelected(kWithRecordId);

  EXPECT_EQ(chosen(), (Lines{"TITLE:标题:1", "ID00:IDNO:2"}));
  // The event for the record-identifier column carries the column name ID00, while the item it
  // announces shows the text IDNO.
  EXPECT_EQ(events_.lines,
            (Lines{"LoadingSelectedFields CONTRACT 标题", "LoadingSelectedFields CONTRACT ID00",
                   "LoadFinishSelectedFields CONTRACT"}));
  const Lines statements = trace.only("ExecSQL");
  EXPECT_EQ(statements, (Lines{settingsSql("CONTRACT"), recordIdSql("CONTRACT")}));
  const Lines selections = trace.only("sysUseDataBase");
  // TESK_DATA serves the settings statement and the first TESK_SYS the record-identifier
  // statement, since SMTN lives there. The second TESK_SYS is the selection made at the end of the
  // load.
  EXPECT_EQ(selections, (kind2 ? Lines{}
                               : Lines{"sysUseDataBase [TESK_DATA]", "sysUseDataBase [TESK_SYS]",
                                       "sysUseDataBase [TESK_SYS]"}));
  EXPECT_EQ(trace.only("odbc_FreeStmtHandle").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FieldLoaderKindTest, ::testing::Values(1, 2),
                         [](const auto& p) { return "kind" + std::to_string(p.param); });

TEST_F(FieldLoaderTest, NoRecordIdentifierWithoutRequestOrWithAnEmptyColumn) {
  db_.addTable("CONTRACT", "");
  db_.addColumn("CONTRACT", "TITLE", "标题");
  loadTable();
  // Created after loadTable(), so that its statements stay out of the comparison below.
  LibraryTrace trace;
  loadSelected(kWithoutRecordId);
  EXPECT_EQ(trace.only("ExecSQL"), (Lines{settingsSql("CONTRACT")}));
  loadSelected(kWithRecordId);
  EXPECT_EQ(chosen(), Lines{});
  EXPECT_EQ(events_.lines.back(), "LoadFinishSelectedFields CONTRACT");
  // loadTable() raises three events: one for TITLE and two finishes. Each of the two
  // loadSelected() calls adds one finish, which makes 5; an event for the empty ST08 would make 6.
  EXPECT_EQ(events_.lines.size(), 5u);  // one finish per load, nothing for the empty ST08
}

class NullSpecialColumnTest : public FieldLoaderTest, public ::testing::WithParamInterface<int> {};

// In SQL a comparison with NULL is never true, so one NULL among ST08 to ST11 makes the Where
// clause reject every column of the table. The statement itself still runs, which is why both
// finish events are raised.
TEST_P(NullSpecialColumnTest, ANullSpecialColumnLeavesNoCandidates) {
  const char* st[4] = {"ID00", "X09", "X10", "X11"};
  st[GetParam()] = nullptr;
  db_.addTable("CONTRACT", st[0], st[1], st[2], st[3]);
  db_.addColumn("CONTRACT", "TITLE", "标题");
  loadTable();
  EXPECT_EQ(candidates(), Lines{});
  EXPECT_EQ(events_.lines,
            (Lines{"LoadFinishFields CONTRACT", "LoadFinishSelectedFields CONTRACT"}));
}

INSTANTIATE_TEST_SUITE_P(ST08toST11, NullSpecialColumnTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto& p) { return "ST" + std::to_string(8 + p.param); });

struct StoredCase {
  const char* name;
  std::vector<const char*> catalog;  // column names; each described by its own name
  std::vector<const char*> stored;   // in CL00 order
  Lines candidates;
  Lines chosen;
  bool finished;  // LoadFinishSelectedFields raised
};

// A stored field enters the chosen list when TakeCandidateField accepts it and its key is not
// there yet. With A, B, D offered and A, C stored, C finds B and D left and is dropped; with only
// A and B offered, both are gone when C comes, and the empty list accepts it. A repeat is passed
// over without ending the load or using up a position: A, A, C gives C position 2. Keys are
// upper-cased and texts kept, so a stored "x" is listed as "X:x:1" and a later "X" counts as its
// repeat.
const StoredCase kStoredCases[] = {
    {"still offered", {"A", "B"}, {"B"}, {"A:A:-"}, {"B:B:1"}, true},
    {"dropped while others remain",
     {"A", "B", "D"},
     {"A", "C"},
     {"B:B:-", "D:D:-"},
     {"A:A:1"},
     true},
    {"taken once the candidates ran out",
     {"A", "B"},
     {"A", "B", "C"},
     {},
     {"A:A:1", "B:B:2", "C:C:3"},
     true},
    {"never loaded candidates take all", {}, {"X", "Y"}, {}, {"X:X:1", "Y:Y:2"}, true},
    {"stored twice, listed once", {"A", "B"}, {"A", "A"}, {"B:B:-"}, {"A:A:1"}, true},
    {"stored twice on an empty list, listed once and read on",
     {"A"},
     {"A", "A", "C"},
     {},
     {"A:A:1", "C:C:2"},
     true},
    {"stored twice behind others, read on",
     {"A", "B", "C"},
     {"B", "A", "B", "C"},
     {},
     {"B:B:1", "A:A:2", "C:C:3"},
     true},
    {"stored twice in another case", {}, {"x", "X", "Y"}, {}, {"X:x:1", "Y:Y:2"}, true},
    {"case of the stored name does not matter",
     {"TITLE", "B"},
     {"title"},
     {"B:B:-"},
     {"TITLE:title:1"},
     true},
};

class StoredFieldsTest : public FieldLoaderTest,
                         public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFieldsTest, StoredFieldsEnterTheChosenListByTheCandidates) {
  const StoredCase& c = GetParam();
  db_.addTable("CONTRACT");
  for (const char* column : c.catalog) db_.addColumn("CONTRACT", column, column);
  // The first argument of addStored sets the order in which the picks are read, so the count keeps
  // the order of the case.
  int row = 0;
  for (const char* column : c.stored) db_.addStored(++row, "CONTRACT", column, column);
  loadTable();
  EXPECT_EQ(candidates(), c.candidates);
  EXPECT_EQ(chosen(), c.chosen);
  const bool finished =
      !events_.lines.empty() && events_.lines.back() == "LoadFinishSelectedFields CONTRACT";
  EXPECT_EQ(finished, c.finished);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredFieldsTest, ::testing::ValuesIn(kStoredCases), CaseName());

// A refused add is a run-time error but no library failure, so the two picks already read stay in
// the list and only the finish event is missing. Both entered because the candidates were never
// loaded and an empty list accepts every field.
TEST_F(FieldLoaderTest, ADuplicateKeyEndsTheLoadThroughItsLeavingStep) {
  // The record-identifier column B is a stored pick as well, so that its
  // item meets a chosen list that already holds it.
  db_.addTable("CONTRACT", "B");
  db_.addStored(1, "CONTRACT", "A", "甲");
  db_.addStored(2, "CONTRACT", "B", "乙");
  LibraryTrace trace;
  loadSelected(kWithRecordId);
  EXPECT_EQ(chosen(), (Lines{"A:甲:1", "B:乙:2"}));
  EXPECT_EQ(events_.lines.back(), "LoadingSelectedFields CONTRACT B");  // raised before the add
  // The record-identifier statement is freed and TESK_SYS selected.
  const Lines& lines = trace.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ((Lines{lines.end() - 2, lines.end()}),
            (Lines{"odbc_FreeStmtHandle", "sysUseDataBase [TESK_SYS]"}));
}

// The event comes before the add, so the second A is still announced; the add then meets the key A
// and ends the load. B is never read, the finish event is not raised and the chosen list keeps
// OLD, while the first A stays because no library call failed.
TEST_F(FieldLoaderTest, ACatalogColumnListedTwiceEndsTheLoadBeforeTheChosenList) {
  db_.addTable("CONTRACT");
  db_.addColumn("CONTRACT", "A", "甲");
  db_.addColumn("CONTRACT", "A", "甲又");
  db_.addColumn("CONTRACT", "B", "乙");
  fill(chose(i_), {"OLD=1"});
  loadTable();
  EXPECT_EQ(candidates(), (Lines{"A:甲:-"}));
  EXPECT_EQ(chosen(), (Lines{"OLD:OLD:1"}));  // untouched
  EXPECT_EQ(events_.lines, (Lines{"LoadingFields CONTRACT 甲", "LoadingFields CONTRACT 甲又"}));
}

// Catalog columns described by spaces or by nothing are neither announced nor added, so A is the
// only candidate. A stored pick may have an empty description, which gives "A::1" and an event
// with no text after the table name. The blank column name is left out, although the candidates
// are empty by then and would accept it.
TEST_F(FieldLoaderTest, EmptyDescriptionsAndColumnNames) {
  db_.addTable("CONTRACT");
  db_.addColumn("CONTRACT", "A", "甲");
  db_.addColumn("CONTRACT", "BLANK", "   ");
  db_.addColumn("CONTRACT", "E", "");
  db_.addStored(1, "CONTRACT", "A", "");
  db_.addStored(2, "CONTRACT", " ", "无名");
  loadTable();
  EXPECT_EQ(candidates(), Lines{});
  EXPECT_EQ(chosen(), (Lines{"A::1"}));
  EXPECT_EQ(events_.lines,
            (Lines{"LoadingFields CONTRACT 甲", "LoadFinishFields CONTRACT",
                   "LoadingSelectedFields CONTRACT ", "LoadFinishSelectedFields CONTRACT"}));
}

struct GiveBackCase {
  const char* key;
  bool givenBack;
};

// The last two characters of the key are compared with "00", or the whole key when it is shorter.
// "X01" gives "01", which is above; "ID00" is equal; "X0/" gives "0/", which is below because "/"
// sorts before "0". The key "0" is also below, being only the beginning of "00".
const GiveBackCase kGiveBack[] = {{"ID00", false}, {"CL00", false}, {"X0/", false},
                                  {"0", false},    {"", false},     {"A", true},
                                  {"X01", true},   {"NAME", true},  {"中文", true}};

TEST_F(FieldLoaderTest, ReloadGivesBackChosenFieldsWhoseKeyEndsAbove00) {
  db_.addTable("CONTRACT");
  for (const GiveBackCase& c : kGiveBack) {
    ui::ListItem* item = nullptr;
    ASSERT_TRUE(chose(i_).add(text::fromUtf8(c.key), u"t", &item).isOk());
    // A tag that is not empty, so that the "-" expected below proves that giving a field back
    // clears its position.
    item->setTag(7);
  }
  loadSelected(kWithoutRecordId);
  Lines expected;
  for (const GiveBackCase& c : kGiveBack) {
    if (c.givenBack) expected.push_back(std::string(c.key) + ":t:-");
  }
  EXPECT_EQ(candidates(), expected);
  // Fields that are not given back do not stay either: the list is rebuilt, and XTJS holds no rows
  // here.
  EXPECT_EQ(chosen(), Lines{});
}

// Without XTJS the settings statement fails, and the load goes on as if it had found no rows: it
// appends ID00 at position 1 and raises the finish event. The handler copies the chosen list at
// each event, and its last copy still holds ID00, so the lists are emptied only after the finish
// event. A handler must not take that event as proof that the picks were read.
TEST_F(FieldLoaderTest, AFailedSettingsStatementStillFinishesOnceAndLeavesThePairUnloaded) {
  db_.addTable("CONTRACT");
  db_.exec("TESK_DATA", "Drop Table XTJS");
  std::vector<Lines> chosenAtTheEvents;
  events_.onEvent = [&] { chosenAtTheEvents.push_back(chosen()); };
  loadSelected(kWithRecordId);
  EXPECT_EQ(events_.lines,
            (Lines{"LoadingSelectedFields CONTRACT ID00", "LoadFinishSelectedFields CONTRACT"}));
  EXPECT_EQ(chosenAtTheEvents.back(), (Lines{"ID00:IDNO:1"}));
  EXPECT_EQ(chosen(), Lines{});
  EXPECT_EQ(canChoose(i_).tag(), u"");
}

// Where the library fails one call of a LoadTableFields: the calls before it
// succeed (the catalog holds A and B, XTJS stores A).
struct LoadFailureCase {
  const char* name;
  int after;
};

// The number is how many library calls succeed before the failing one, counted along the trace for
// kind 1. With 2, the kind query and the selection of TESK_SYS pass and the catalog statement
// fails. Calls 3 to 9 read the rows A and B, 10 and 11 ask for the kind and select TESK_DATA, so
// 12 hits the settings statement. A library call added to or removed from the loader shifts these
// numbers.
const LoadFailureCase kLoadFailures[] = {
    {"catalog statement", 2},   {"first catalog row", 3}, {"catalog column", 4},
    {"catalog description", 5}, {"next catalog row", 6},  {"settings statement", 12},
    {"first settings row", 13}, {"settings column", 14},
};

class LoadFailureTest : public FieldLoaderTest,
                        public ::testing::WithParamInterface<LoadFailureCase> {
 protected:
  // Runs before the base destructor, so the fault is off when that one calls the library, even if
  // the test ended early.
  ~LoadFailureTest() override { zvz_InjectFault(0, ZVZ_FAULT_OFF); }
};

TEST_P(LoadFailureTest, LeavesThePairUnloadedAndTheNextLoadReadsItWhole) {
  db_.addTable("CONTRACT");
  db_.addColumn("CONTRACT", "A", "甲");
  db_.addColumn("CONTRACT", "B", "乙");
  db_.addStored(1, "CONTRACT", "A", "甲");
  zvz_InjectFault(GetParam().after, ZVZ_FAULT_TRANSIENT);
  loadTable();
  zvz_InjectFault(0, ZVZ_FAULT_OFF);
  // Proves that the fault was really met; with a number past the last call, the checks below would
  // not test a failure at all.
  ASSERT_EQ(zvz_InjectedFaultCount(), 1);
  EXPECT_EQ(candidates(), Lines{});
  EXPECT_EQ(chosen(), Lines{});
  EXPECT_EQ(canChoose(i_).tag(), u"");

  // Nothing half-read filters the stored picks of the next loads.
  loadSelected(kWithRecordId);
  EXPECT_EQ(chosen(), (Lines{"A:甲:1", "ID00:IDNO:2"}));
  // The chosen list holds ID00 from the load before. Its key ends in "00", so it is not given
  // back, and B is the only candidate left.
  loadTable();
  EXPECT_EQ(candidates(), (Lines{"B:乙:-"}));
  EXPECT_EQ(chosen(), (Lines{"A:甲:1"}));
}

INSTANTIATE_TEST_SUITE_P(Calls, LoadFailureTest, ::testing::ValuesIn(kLoadFailures), CaseName());

TEST_F(FieldLoaderTest, AValueUnreadOnTheSearchPathDropsNoStoredPickFromLaterLoads) {
  db_.addTable("CONTRACT");
  db_.addStored(1, "CONTRACT", "A", "甲");
  db_.addStored(2, "CONTRACT", "B", "乙");
  zvz_InjectFault(4, ZVZ_FAULT_TRANSIENT);  // the first stored row's column
  loadSelected(kWithRecordId);
  zvz_InjectFault(0, ZVZ_FAULT_OFF);
  EXPECT_EQ(chosen(), Lines{});
  // If the failed load had left B alone among the candidates, A would not be found there and would
  // be dropped; only an empty candidate list lets both picks through.
  loadSelected(kWithRecordId);
  EXPECT_EQ(chosen(), (Lines{"A:甲:1", "B:乙:2", "ID00:IDNO:3"}));
}

// The name is upper-cased and its apostrophe doubled in all three statements. An apostrophe left
// single would end the literal early and the statement would be refused.
TEST_F(FieldLoaderTest, AnApostropheInTheTableNameStaysInsideOneLiteral) {
  db_.addTable("O'NEIL");
  db_.addColumn("O'NEIL", "A", "甲");
  db_.addColumn("O'NEIL", "B", "乙");
  db_.addStored(1, "O'NEIL", "B", "乙");
  LibraryTrace trace;
  loadTable(u"o'neil");
  loadSelected(kWithRecordId, u"o'neil");
  EXPECT_EQ(candidates(), (Lines{"A:甲:-"}));
  EXPECT_EQ(chosen(), (Lines{"B:乙:1", "ID00:IDNO:2"}));
  EXPECT_EQ(trace.only("ExecSQL"), (Lines{catalogSql("O''NEIL"), settingsSql("O''NEIL"),
                                          settingsSql("O''NEIL"), recordIdSql("O''NEIL")}));
}

TEST_F(FieldLoaderTest, RemovingTheSystemInsideAnEventEndsTheLoad) {
  contractFixture();
  events_.onEvent = [this] {
    // Removes the system only while it exists, so a further event would not remove it twice.
    if (dialog_->tabItem.findKey(u"CONTRACT")) removeSystem(u"CONTRACT");
  };
  loadTable();
  EXPECT_EQ(events_.lines, (Lines{"LoadingFields CONTRACT 标题"}));
  EXPECT_FALSE(dialog_->lstCanChoose.isLoaded(i_));
}

// The new system gets the control index of the old one, so a load that looked its lists up again
// by index alone would write CONTRACT's picks into OTHER. The single event and the two empty lists
// show that the load ends instead.
TEST_F(FieldLoaderTest, ReplacingTheSystemInsideAnEventLeavesTheNewListsAlone) {
  contractFixture();
  loadTable();
  events_.lines.clear();
  events_.onEvent = [this] {
    if (!dialog_->tabItem.findKey(u"CONTRACT")) return;
    removeSystem(u"CONTRACT");
    EXPECT_EQ(addSystem(u"OTHER", u"其他"), i_);  // the same control index again
  };
  loadSelected(kWithRecordId);
  EXPECT_EQ(events_.lines, (Lines{"LoadingSelectedFields CONTRACT 标题"}));
  EXPECT_EQ(candidates(), Lines{});
  EXPECT_EQ(chosen(), Lines{});
}

TEST_F(FieldLoaderTest, ALoadOfAListThatIsNotThereDoesNothing) {
  LibraryTrace trace;
  // Index 9 has no lists and -1 is outside the range of the array; either way the load returns
  // before it raises an event or runs a statement.
  LoadTableFields(context(), u"CONTRACT", 9);
  LoadSelectedFields(context(), u"CONTRACT", -1, kWithRecordId);
  EXPECT_EQ(events_.lines, Lines{});
  EXPECT_EQ(trace.only("ExecSQL"), Lines{});
}

struct TakeCase {
  const char* name;
  std::vector<std::string> candidates;
  const char16_t* field;
  bool taken;
  Lines left;
};

// An empty candidate list gives true although nothing is removed, while a list that holds other
// fields gives false and stays as it was. The key has to match in case too, so the caller passes
// it in the case in which the list holds it.
const TakeCase kTakeCases[] = {
    {"offered", {"A", "B", "C"}, u"B", true, {"A:A:-", "C:C:-"}},
    {"not offered", {"A", "B"}, u"C", false, {"A:A:-", "B:B:-"}},
    {"empty list", {}, u"C", true, {}},
    {"exact case only", {"a"}, u"A", false, {"a:a:-"}},
};

class TakeCandidateTest : public FieldLoaderTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeCandidateTest, TakesTheFieldOutOfTheCandidates) {
  const TakeCase& c = GetParam();
  fill(canChoose(i_), c.candidates);
  EXPECT_EQ(TakeCandidateField(*dialog_, c.field, static_cast<std::int16_t>(i_)), c.taken);
  EXPECT_EQ(candidates(), c.left);
  // With no list at index 9 the answer is false, unlike the true that a loaded but empty list
  // gives.
  EXPECT_FALSE(TakeCandidateField(*dialog_, c.field, 9));
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeCandidateTest, ::testing::ValuesIn(kTakeCases), CaseName());

}  // namespace
}  // namespace pavex::fieldconfig::testing
