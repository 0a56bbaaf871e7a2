// Saving the moves into XTJS, reverting them, and how the dialog closes.
#include "fieldconfig/save_choices.h"

#include <gtest/gtest.h>

#include "fieldconfig/fields_set.h"
#include "fieldconfig/testing/field_test_support.h"
#include "pavex/ui/desktop.h"
#include "zavazaz/zavazaz_testing.h"

namespace pavex::fieldconfig::testing {
namespace {

using Lines = std::vector<std::string>;

// Holds one system, table "A", whose pair counts as loaded, in a dialog that is already showing.
// Tests fill its lists directly and then click the dialog's own buttons, so the real handlers run.
class SaveTest : public DialogTest {
 protected:
  SaveTest() : i_(addSystem(u"A", u"甲")) {
    markLoaded(i_, u"A");
    EXPECT_TRUE(dialog_->show(ui::ShowMode::kModeless).isOk());
  }
  // Runs before the base fixture's teardown, so a fault or flag value that a test left set cannot
  // reach the unloading and disconnecting there.
  ~SaveTest() override {
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
    zvz_SetDbsFlag(1);
  }

  // What the loads leave: both lists tagged with the table name.
  void markLoaded(int i, const std::u16string& table) {
    // The candidate list's Tag makes LoadedPairs take the pair. The save also reads the table name
    // from both: deletions use this Tag, insertions the chosen list's.
    canChoose(i).setTag(table);
    chose(i).setTag(table);
  }
  void save() { dialog_->cmdSave.click(); }
  void cancel() { dialog_->cmdCancel.click(); }
  void select(ui::ListView& list, int position) {
    ASSERT_TRUE(list.clickItem(position, ui::ListView::ClickSelection::kReplace));
  }
  // Moves the chosen item with this key back to the candidates.
  void moveBack(const std::u16string& key) {
    select(chose(i_), chose(i_).findKey(key)->index());
    dialog_->cmdMoveItem(1)->click();
  }

  const int i_;
};

class SaveKindTest : public SaveTest, public ::testing::WithParamInterface<int> {};

// One read of the greatest CL00 serves both pairs. It is 41, although that row belongs to another
// table, so P and Q of A get 42 and 43 and R of B gets 44.
TEST_P(SaveKindTest, NumbersNewRowsAcrossPairsFromOneGreatestRowNumber) {
  zvz_SetDbsFlag(GetParam());
  db_.addStored(41, "OTHER", "Z", "末");
  const int j = addSystem(u"B", u"乙");
  markLoaded(j, u"B");
  fill(chose(i_), {"P", "Q"});
  fill(chose(j), {"R"});
  LibraryTrace trace;
  save();
  // TESK_SYS is selected before the commit, so that a failure to select it can still be rolled
  // back.
  EXPECT_EQ(trace.lines(),
            (Lines{"sysUseDataBase [TESK_DATA]", "odbc_BeginTrans", "odbc_GetMaxNo [CL00] [XTJS]",
                   "odbc_ExecSQL [Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) Values (42, 0, "
                   "'A', 'P', 'P')]",
                   "odbc_ExecSQL [Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) Values (43, 0, "
                   "'A', 'Q', 'Q')]",
                   "odbc_ExecSQL [Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) Values (44, 0, "
                   "'B', 'R', 'R')]",
                   "sysUseDataBase [TESK_SYS]", "odbc_CommitTrans"}));
  EXPECT_EQ(db_.stored(), (Lines{"41 OTHER Z 末", "42 A P P", "43 A Q Q", "44 B R R"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"P:P:1", "Q:Q:2"}));
  EXPECT_EQ(items(chose(j)), (Lines{"R:R:1"}));
  EXPECT_FALSE(dialog_->visible());
  EXPECT_TRUE(dialog_->loaded());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveKindTest, ::testing::Values(1, 2),
                         [](const auto& p) { return "kind" + std::to_string(p.param); });

// D is moved back first, then B, each to the end of the candidates, so the deletion names 'D', 'B'
// and not their chosen-list order. The greatest row is 4, so X gets 5. C's Tag becomes 2 while its
// row keeps CL00 3: tags hold positions, not row numbers.
TEST_F(SaveTest, DeletesMovedBackFieldsInCandidateOrderAfterTheInsertions) {
  for (int n = 1; n <= 4; ++n) {
    const std::string key(1, static_cast<char>('A' + n - 1));
    db_.addStored(n, "A", key, key);
  }
  fill(chose(i_), {"A=1", "B=2", "C=3", "D=4"});
  fill(canChoose(i_), {"X"});
  moveBack(u"D");
  moveBack(u"B");
  select(canChoose(i_), 1);
  dialog_->cmdMoveItem(0)->click();  // X chosen
  LibraryTrace trace;
  save();
  EXPECT_EQ(
      trace.only("odbc_ExecSQL"),
      (Lines{"odbc_ExecSQL [Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) Values (5, 0, "
             "'A', 'X', 'X')]",
             "odbc_ExecSQL [Delete From XTJS Where JS01 In ( 'A' ) And JS02 In ( 'D', 'B' )]"}));
  EXPECT_EQ(db_.stored(), (Lines{"1 A A A", "3 A C C", "5 A X X"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"A:A:1", "C:C:2", "X:X:3*"}));
  EXPECT_EQ(items(canChoose(i_)), (Lines{"D:D:-", "B:B:-"}));
}

// With no insertion planned the greatest row number is not read, so four calls remain. The tags
// still close up from 3 and 5 to 1 and 2, because markSaved numbers items by their place in the
// list.
TEST_F(SaveTest, WithNoMovesAnEmptyTransactionOnlyRenumbersTheTags) {
  fill(chose(i_), {"A=3", "B=5"});
  LibraryTrace trace;
  save();
  EXPECT_EQ(trace.lines(), (Lines{"sysUseDataBase [TESK_DATA]", "odbc_BeginTrans",
                                  "sysUseDataBase [TESK_SYS]", "odbc_CommitTrans"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"A:A:1", "B:B:2"}));
}

TEST_F(SaveTest, PairsNeverLoadedAreLeftAlone) {
  const int j = addSystem(u"B", u"乙");
  // N has an Empty Tag, so it would be inserted if its pair took part; the missing Tag on the
  // candidate list keeps it out.
  fill(chose(j), {"N"});
  LibraryTrace trace;
  save();
  EXPECT_EQ(trace.only("odbc_ExecSQL"), Lines{});
  EXPECT_EQ(items(chose(j)), (Lines{"N:N:-"}));
}

TEST_F(SaveTest, ApostrophesAreStoredAndReadBackUnchanged) {
  const int j = addSystem(u"O'NEIL", u"奥");
  markLoaded(j, u"O'NEIL");
  dialog_->tabItem.select(2);
  ASSERT_TRUE(canChoose(j).add(u"IT'S", u"张'三").isOk());
  select(canChoose(j), 1);
  dialog_->cmdMoveItem(0)->click();
  LibraryTrace trace;
  save();
  EXPECT_EQ(trace.only("odbc_ExecSQL"),
            (Lines{"odbc_ExecSQL [Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) Values (1, 0, "
                   "'O''NEIL', 'IT''S', '张''三')]"}));
  chose(j).clear();
  LoadSelectedFields(owner_->context(), u"O'NEIL", static_cast<std::int16_t>(j), kWithoutRecordId);
  EXPECT_EQ(items(chose(j)), (Lines{"IT'S:张'三:1"}));
}

struct FaultCase {
  const char* name;
  int after;  // library calls of the save that succeed before the failing one
  zvz_FaultMode mode;
  // Whether a rollback is asked for, which needs a transaction that has begun: false for the first
  // two calls. It does not say that the rollback succeeds.
  bool rolledBack;
};

// The counts fit a save with two insertions and one deletion: 0 selects TESK_DATA, 1 begins, 2
// reads the greatest row number, 3 and 4 insert, 5 deletes, 6 selects TESK_SYS and 7 commits.
// Another number of moves would shift the later ones.
const FaultCase kFaults[] = {
    {"select TESK_DATA", 0, ZVZ_FAULT_TRANSIENT, false},
    {"begin", 1, ZVZ_FAULT_TRANSIENT, false},
    {"greatest row number", 2, ZVZ_FAULT_TRANSIENT, true},
    {"first insertion", 3, ZVZ_FAULT_TRANSIENT, true},
    {"second insertion", 4, ZVZ_FAULT_TRANSIENT, true},
    {"deletion", 5, ZVZ_FAULT_TRANSIENT, true},
    {"select TESK_SYS", 6, ZVZ_FAULT_TRANSIENT, true},
    {"commit", 7, ZVZ_FAULT_TRANSIENT, true},
    {"connection lost at the insertions", 3, ZVZ_FAULT_PERSISTENT, true},
    {"connection lost at the commit", 7, ZVZ_FAULT_PERSISTENT, true},
};

class FailedSaveTest : public SaveTest, public ::testing::WithParamInterface<FaultCase> {};

// S goes behind P and Q in the candidates, and then those two are chosen. The plan is thus two
// insertions and one deletion, as the counts in kFaults need.
TEST_P(FailedSaveTest, RollsBackAndKeepsEveryMovePending) {
  const FaultCase& c = GetParam();
  db_.addStored(7, "A", "S", "存");
  db_.addStored(8, "A", "K", "留");
  fill(chose(i_), {"S=1", "K=2"});
  fill(canChoose(i_), {"P", "Q"});
  moveBack(u"S");
  select(canChoose(i_), 1);
  ASSERT_TRUE(canChoose(i_).clickItem(2, ui::ListView::ClickSelection::kToggle));
  dialog_->cmdMoveItem(0)->click();  // P and Q chosen
  const Lines candidatesBefore = items(canChoose(i_));
  const Lines chosenBefore = items(chose(i_));
  const Lines storedBefore = db_.stored();
  dialog_->tabItem.tab(1)->setTag(u"A");

  LibraryTrace trace;
  zvz_InjectFault(c.after, c.mode);
  save();
  zvz_InjectFault(0, ZVZ_FAULT_OFF);

  EXPECT_EQ(items(canChoose(i_)), candidatesBefore);
  EXPECT_EQ(items(chose(i_)), chosenBefore);
  EXPECT_EQ(dialog_->tabItem.tab(1)->tag(), ui::Variant(u"A"));
  EXPECT_TRUE(dialog_->visible());
  EXPECT_FALSE(dialog_->blnChangesHandled);
  EXPECT_EQ(platform_.messages, (Lines{"检索项目设置|保存失败：injected fault"}));
  // The trace counts calls, not successes, so a lost connection also shows one rollback, though
  // that rollback fails.
  EXPECT_EQ(trace.only("odbc_RollbackTrans").size(), c.rolledBack ? 1u : 0u);
  EXPECT_EQ(trace.lines().back(), "sysUseDataBase [TESK_SYS]");

  // What another connection sees: nothing of the save.
  const std::int32_t other = zvz_Connect(db_.target().c_str());
  ASSERT_GT(other, 0);
  sysUseDataBase(other, "TESK_DATA");
  const std::int32_t hstmt = ExecSQL(other, "Select Count(*) From XTJS");
  ASSERT_TRUE(sysBufferTableMoveNext(hstmt));
  std::string count(16, ' ');
  sysBufferTableGetData(hstmt, 1, count.data());
  EXPECT_STREQ(count.c_str(), "2");
  odbc_FreeStmtHandle(hstmt);
  zvz_Disconnect(other);

  // The greatest row number is still 8, since the failed attempt left nothing behind, so P and Q
  // become 9 and 10 and row 7 goes.
  if (c.mode == ZVZ_FAULT_TRANSIENT) {  // the person tries again
    save();
    EXPECT_EQ(db_.stored(), (Lines{"8 A K 留", "9 A P P", "10 A Q Q"}));
    EXPECT_FALSE(dialog_->visible());
  }
  EXPECT_EQ(storedBefore.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveTest, ::testing::ValuesIn(kFaults), CaseName());

// Another user's save at the same moment makes one call of this save fail
// as a conflict (a deadlock, a database held too long): the save runs again
// as a whole, reading the greatest row number anew, stores every row once
// and tells the user nothing.
class ConflictSaveTest : public SaveTest, public ::testing::WithParamInterface<FaultCase> {};

// The moves are those of FailedSaveTest, so a count means the same call here. The plan is made
// once and run twice; the lists and tags stay as they are until the second run has committed.
TEST_P(ConflictSaveTest, RunsTheWholeSaveAgain) {
  const FaultCase& c = GetParam();
  db_.addStored(7, "A", "S", "存");
  db_.addStored(8, "A", "K", "留");
  fill(chose(i_), {"S=1", "K=2"});
  fill(canChoose(i_), {"P", "Q"});
  moveBack(u"S");
  select(canChoose(i_), 1);
  ASSERT_TRUE(canChoose(i_).clickItem(2, ui::ListView::ClickSelection::kToggle));
  dialog_->cmdMoveItem(0)->click();  // P and Q chosen

  LibraryTrace trace;
  zvz_InjectFault(c.after, ZVZ_FAULT_CONFLICT);
  save();
  zvz_InjectFault(0, ZVZ_FAULT_OFF);

  EXPECT_EQ(platform_.messages, Lines{});
  EXPECT_FALSE(dialog_->visible());
  EXPECT_EQ(db_.stored(), (Lines{"8 A K 留", "9 A P P", "10 A Q Q"}));
  EXPECT_EQ(trace.only("odbc_RollbackTrans").size(), c.rolledBack ? 1u : 0u);
  EXPECT_EQ(trace.only("odbc_CommitTrans").size(), c.after == 7 ? 2u : 1u);
  // A conflict at call 0 or 1 stops the first attempt before it reads the number; from call 2 on
  // both attempts read it.
  EXPECT_EQ(trace.only("odbc_GetMaxNo").size(), c.after >= 2 ? 2u : 1u);
  EXPECT_EQ(items(chose(i_)), (Lines{"K:K:1", "P:P:2*", "Q:Q:3*"}));  // * selected
}

const FaultCase kConflicts[] = {
    {"select TESK_DATA", 0, ZVZ_FAULT_CONFLICT, false},
    {"begin", 1, ZVZ_FAULT_CONFLICT, false},
    {"greatest row number", 2, ZVZ_FAULT_CONFLICT, true},
    {"first insertion", 3, ZVZ_FAULT_CONFLICT, true},
    {"second insertion", 4, ZVZ_FAULT_CONFLICT, true},
    {"deletion", 5, ZVZ_FAULT_CONFLICT, true},
    {"select TESK_SYS", 6, ZVZ_FAULT_CONFLICT, true},
    {"commit", 7, ZVZ_FAULT_CONFLICT, true},
};

INSTANTIATE_TEST_SUITE_P(Conflicts, ConflictSaveTest, ::testing::ValuesIn(kConflicts), CaseName());

// Every attempt meets a conflict at its begin: after the last one the save
// is rolled back and the user is told so in his own words, not the
// database's.
TEST_F(SaveTest, ASaveThatKeepsMeetingConflictsGivesUpWithAMessage) {
  fill(chose(i_), {"P"});
  int begins = 0;
  zvz_SetTrace(
      [](void* context, std::int32_t, const char* operation, const zvz_TraceArg*, std::int32_t) {
        if (std::string(operation) != "odbc_BeginTrans") return;
        ++*static_cast<int*>(context);
        // A conflict fault hits one call, so it is set anew at each begin, which the trace reports
        // before the call does its work.
        zvz_InjectFault(0, ZVZ_FAULT_CONFLICT);  // this very call fails
      },
      &begins);
  save();
  zvz_SetTrace(nullptr, nullptr);
  // Ten is kSaveAttempts. The nine pauses between the attempts are drawn from ranges whose upper
  // ends add up to 10 + 20 + ... + 90 = 450 milliseconds.
  EXPECT_EQ(begins, 10);
  EXPECT_EQ(db_.stored(), Lines{});
  EXPECT_EQ(platform_.messages,
            (Lines{"检索项目设置|保存失败：其他用户同时在保存检索项目设置，请稍后再试"}));
  EXPECT_TRUE(dialog_->visible());
}

// The greatest row number is 50 by the time of the save, so P goes in as 51 before Q breaks the
// index. The words after the prefix are the database's own, so the test checks only that there are
// some.
TEST_F(SaveTest, AFieldAnotherUserSavedMeanwhileFailsTheSaveWithTheDatabasesReason) {
  db_.exec("TESK_DATA", "Create Unique Index XTJS_FIELD On XTJS(JS01, JS02)");
  fill(chose(i_), {"P", "Q"});
  const Lines chosenBefore = items(chose(i_));
  {
    const std::int32_t other = zvz_Connect(db_.target().c_str());
    ASSERT_GT(other, 0);
    sysUseDataBase(other, "TESK_DATA");
    ASSERT_EQ(odbc_ExecSQL(other, "Insert Into XTJS Values (50, 0, 'A', 'Q', 'Q')"), 1);
    zvz_Disconnect(other);
  }
  save();
  EXPECT_EQ(db_.stored(), (Lines{"50 A Q Q"}));  // P's row 51 was rolled back
  EXPECT_EQ(items(chose(i_)), chosenBefore);
  ASSERT_EQ(platform_.messages.size(), 1u);
  const std::string prefix = "检索项目设置|保存失败：";
  EXPECT_EQ(platform_.messages[0].rfind(prefix, 0), 0u);
  EXPECT_GT(platform_.messages[0].size(), prefix.size());
  EXPECT_TRUE(dialog_->visible());
}

// The connection fails from the second insertion on, the rollback too: the
// first row stays inside a transaction that is still open.
class TransactionLeftOpenTest : public SaveTest {
 protected:
  TransactionLeftOpenTest() {
    fill(chose(i_), {"P", "Q"});
    // Four calls succeed: the selection, the begin, the greatest row number and P's row. From Q's
    // row on they fail, so the rollback cannot end the transaction and the flag is set.
    zvz_InjectFault(4, ZVZ_FAULT_PERSISTENT);
    save();
    zvz_InjectFault(0, ZVZ_FAULT_OFF);
  }
};

TEST_F(TransactionLeftOpenTest, ClosingTheDialogRollsItBack) {
  EXPECT_TRUE(dialog_->blnTransactionLeftOpen);
  EXPECT_TRUE(dialog_->visible());
  LibraryTrace trace;
  cancel();
  EXPECT_EQ(trace.lines(), (Lines{"odbc_RollbackTrans"}));
  EXPECT_FALSE(dialog_->blnTransactionLeftOpen);
  EXPECT_EQ(db_.stored(), Lines{});
  EXPECT_EQ(odbc_BeginTrans(db_.hdbc()), 1);  // the host's own transaction
  EXPECT_EQ(odbc_RollbackTrans(db_.hdbc()), 1);
}

TEST_F(TransactionLeftOpenTest, TheNextSaveRollsItBackAndBeginsAgain) {
  LibraryTrace trace;
  save();
  const Lines transactions = {"odbc_BeginTrans", "odbc_RollbackTrans", "odbc_BeginTrans"};
  ASSERT_GE(trace.lines().size(), 4u);
  // The comparison skips the selection of TESK_DATA, the first call. The begin then fails inside
  // the old transaction, which is rolled back, and the second begin succeeds.
  EXPECT_EQ(Lines(trace.lines().begin() + 1, trace.lines().begin() + 4), transactions);
  EXPECT_FALSE(dialog_->blnTransactionLeftOpen);
  EXPECT_EQ(db_.stored(), (Lines{"1 A P P", "2 A Q Q"}));
  EXPECT_FALSE(dialog_->visible());
}

// The next number, 2147483648, is counted in 64 bits, so it can be compared with the limit before
// an insertion is sent. The reason comes from the save itself and not from a failed call, so it
// counts as no conflict and nothing is repeated.
TEST_F(SaveTest, ARowNumberBeyond32BitsFailsTheSave) {
  db_.addStored(2147483647, "OTHER", "Z", "末");
  fill(chose(i_), {"P"});
  save();
  EXPECT_EQ(platform_.messages, (Lines{"检索项目设置|保存失败：XTJS 的行号超出范围"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"P:P:-"}));
}

struct CancelCase {
  const char* name;
  std::vector<std::u16string> movedBack;
  Lines expectChosen;
};

// The order of the moves decides the result. After C then B, the list holds A and D: C's former 3
// lies beyond the count of 2, so it goes last. B's former 2 then meets D, whose 4 is greater than
// 2, and goes in front of it: A, B, D, C. After B then C, B is back first, so C meets D at
// position 3 and lands before it.
const CancelCase kCancels[] = {
    {"B then C", {u"B", u"C"}, {"A:A:1", "B:B:2", "C:C:3", "D:D:4"}},
    {"C then B", {u"C", u"B"}, {"A:A:1", "B:B:2", "D:D:4", "C:C:3"}},
    {"first and last", {u"A", u"D"}, {"A:A:1", "B:B:2", "C:C:3", "D:D:4"}},
};

class CancelTest : public SaveTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, PutsMovedBackStoredFieldsNearTheirFormerPositions) {
  fill(chose(i_), {"A=1", "B=2", "C=3", "D=4"});
  for (const std::u16string& key : GetParam().movedBack) moveBack(key);
  LibraryTrace trace;
  cancel();
  EXPECT_EQ(items(chose(i_)), GetParam().expectChosen);
  EXPECT_EQ(items(canChoose(i_)), Lines{});
  EXPECT_EQ(trace.lines(), Lines{});
  EXPECT_FALSE(dialog_->visible());
}

INSTANTIATE_TEST_SUITE_P(Orders, CancelTest, ::testing::ValuesIn(kCancels), CaseName());

// C's former position is 3. Looking up from there, A at 3 has 1 and B at 2 has 2, neither greater
// than its place; X at 1 has 5, so C goes in front of X.
TEST_F(SaveTest, CancelPassesStoredFieldsThatStandAtTheirOwnPlace) {
  // After fields were moved out and in again, tags need not follow the order.
  fill(chose(i_), {"X=5", "B=2", "A=1"});
  fill(canChoose(i_), {"C=3"});
  cancel();
  EXPECT_EQ(items(chose(i_)), (Lines{"C:C:3", "X:X:5", "B:B:2", "A:A:1"}));
}

// A returns to the chosen list with its old Tag 1, so it counts as stored and not as newly chosen.
// The cancel therefore leaves it behind B instead of giving it to the candidates.
TEST_F(SaveTest, CancelGivesNewlyChosenFieldsBackAndLeavesReturnedStoredOnesWhereTheyAre) {
  fill(chose(i_), {"A=1", "B=2"});
  fill(canChoose(i_), {"X", "Y", "Z"});
  moveBack(u"A");
  select(canChoose(i_), 4);  // A again
  dialog_->cmdMoveItem(0)->click();
  dialog_->cmdMoveItem(2)->click();  // X, Y, Z
  cancel();
  EXPECT_EQ(items(chose(i_)), (Lines{"B:B:2", "A:A:1"}));
  EXPECT_EQ(items(canChoose(i_)), (Lines{"X:X:-", "Y:Y:-", "Z:Z:-"}));
}

// The close is refused and the dialog hides instead, staying loaded for another opening. A's
// former position 1 meets B with 2 at the top, so A goes in front of it.
TEST_F(SaveTest, TheCloseBoxRevertsLikeCancelAndOnlyHides) {
  fill(chose(i_), {"A=1", "B=2"});
  fill(canChoose(i_), {"X"});
  moveBack(u"A");
  dialog_->tabItem.tab(1)->setTag(u"A");
  EXPECT_FALSE(dialog_->requestClose());
  EXPECT_EQ(items(chose(i_)), (Lines{"A:A:1", "B:B:2"}));
  EXPECT_EQ(items(canChoose(i_)), (Lines{"X:X:-"}));
  EXPECT_FALSE(dialog_->visible());
  EXPECT_TRUE(dialog_->loaded());
  EXPECT_FALSE(dialog_->blnChangesHandled);
  EXPECT_TRUE(dialog_->tabItem.tab(1)->tag().isEmpty());
}

TEST_F(SaveTest, WithTheTagUnloadTheDialogClosesForGood) {
  fill(chose(i_), {"N"});
  dialog_->setTag(u"Unload");
  EXPECT_TRUE(dialog_->unload());
  EXPECT_EQ(items(chose(i_)), (Lines{"N:N:-"}));  // nothing reverted
}

// The input is posted before the modal loop starts, and the loop then works through it. The fields
// come from the SMCN rows and not from fill(); position 2 is BODY.
TEST_F(SaveTest, APersonChoosesAndSavesInTheModalDialog) {
  dialog_->hide();
  db_.addTable("A");
  db_.addColumn("A", "TITLE", "标题");
  db_.addColumn("A", "BODY", "正文");
  auto post = [](ui::InputAction action, const char16_t* control, int position) {
    ui::InputMessage m;
    m.action = action;
    m.form = u"frmSet";
    m.control = control;
    m.position = position;
    ui::Desktop::current().post(m);
  };
  post(ui::InputAction::kItemClick, u"lstCanChoose", 2);
  post(ui::InputAction::kDoubleClick, u"lstCanChoose", 0);
  post(ui::InputAction::kClick, u"cmdSave", 0);
  EXPECT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());
  // The save ended the loop. Had the posted input run out first, TestPlatform::idle would have
  // counted a call and closed the dialog.
  EXPECT_EQ(platform_.idleCalls, 0);
  EXPECT_EQ(db_.stored(), (Lines{"1 A BODY 正文"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"BODY:正文:1*"}));
  EXPECT_FALSE(dialog_->visible());
}

}  // namespace
}  // namespace pavex::fieldconfig::testing
