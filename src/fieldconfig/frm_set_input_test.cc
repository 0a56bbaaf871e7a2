// The dialog's handling of a person's input: moves, double clicks, the tab
// switch and the opening by FieldsSet.
#include <gtest/gtest.h>

#include "fieldconfig/fields_set.h"
#include "fieldconfig/testing/field_test_support.h"
#include "pavex/ui/desktop.h"

namespace pavex::fieldconfig::testing {
namespace {

using Lines = std::vector<std::string>;

// Gives the dialog one system, T, so a test can fill its two lists directly and drive the handlers
// without loading any fields.
class FrmSetInputTest : public DialogTest {
 protected:
  FrmSetInputTest() : i_(addSystem(u"T", u"表")) {}

  // Selects exactly the items at these positions.
  static void select(ui::ListView& list, const std::vector<int>& positions) {
    // Positions are 1-based. Earlier selections are cleared first, so a list that was just clicked
    // or moved into ends up with these items selected and no others.
    for (int p = 1; p <= list.count(); ++p) list.item(p)->setSelected(false);
    for (int p : positions) list.item(p)->setSelected(true);
  }
  // k is the button's control index, which the dialog reads as its Move value: 0 moves the
  // selected items right, 1 moves them left, 2 moves all right, 3 moves all left.
  void press(int k) { dialog_->cmdMoveItem(k)->click(); }

  // The control index of T's pair, not its tab position. The two differ once an earlier system has
  // been removed.
  const int i_;
};

// One press of a move button: the contents and selection of both lists before it, and their
// expected contents after it.
struct MoveCase {
  const char* name;
  int button;
  // "X=1" puts in an item X with Tag 1, while a bare "A" leaves the Tag empty.
  std::vector<std::string> candidates, chosen;
  std::vector<int> selectedCandidates, selectedChosen;
  // Each line reads key:text:Tag, with "-" for an empty Tag and a trailing "*" for a selected
  // item.
  Lines expectCandidates, expectChosen;
};

// The first case guards the removal while walking the source: taking B out shifts D from position
// 4 to 3, and D must still be the next item moved, not E. Its target starts with X selected, and X
// must lose that selection. The second case shows that the target's selection is cleared even when
// nothing moves.
const MoveCase kMoves[] = {
    {"right second and fourth of five",
     0,
     {"A", "B", "C", "D", "E"},
     {"X=1"},
     {2, 4},
     {1},
     {"A:A:-", "C:C:-", "E:E:-"},
     {"X:X:1", "B:B:-*", "D:D:-*"}},
    {"right with nothing selected",
     0,
     {"A", "B"},
     {"X=1", "Y=2"},
     {},
     {1, 2},
     {"A:A:-", "B:B:-"},
     {"X:X:1", "Y:Y:2"}},
    {"all right on an empty list", 2, {}, {"X=1"}, {}, {1}, {}, {"X:X:1"}},
    {"all right", 2, {"A", "B=3"}, {"X=1"}, {2}, {}, {}, {"X:X:1", "A:A:-*", "B:B:3*"}},
    {"left a stored field",
     1,
     {"A"},
     {"X=1", "Y=2", "Z=3"},
     {1},
     {2},
     {"A:A:-", "Y:Y:2*"},
     {"X:X:1", "Z:Z:3"}},
    {"all left", 3, {"A"}, {"X=1", "N"}, {1}, {}, {"A:A:-", "X:X:1*", "N:N:-*"}, {}},
};

class MoveTest : public FrmSetInputTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovesTheItemsWithTheirTagsAndSelectsExactlyThem) {
  const MoveCase& c = GetParam();
  fill(canChoose(i_), c.candidates);
  fill(chose(i_), c.chosen);
  select(canChoose(i_), c.selectedCandidates);
  select(chose(i_), c.selectedChosen);
  const bool toChosen = c.button == 0 || c.button == 2;
  ui::ListView& target = toChosen ? chose(i_) : canChoose(i_);
  // Gives the target a selected item beforehand, so that the nullptr expected below proves that
  // the move cleared it. An empty target has no item to select.
  if (target.count() > 0) target.setSelectedItem(target.item(target.count()));
  press(c.button);
  EXPECT_EQ(items(canChoose(i_)), c.expectCandidates);
  EXPECT_EQ(items(chose(i_)), c.expectChosen);
  EXPECT_EQ(target.selectedItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTest, ::testing::ValuesIn(kMoves), CaseName());

// What survives the round trip is the Tag, not the row: X returns behind Y because moves append,
// yet it still carries its stored position 1.
TEST_F(FrmSetInputTest, AStoredFieldMovedOutAndBackKeepsItsPosition) {
  fill(chose(i_), {"X=1", "Y=2"});
  select(chose(i_), {1});
  press(1);
  EXPECT_EQ(items(canChoose(i_)), (Lines{"X:X:1*"}));
  press(0);  // the moved item is still selected in the candidates
  EXPECT_EQ(items(chose(i_)), (Lines{"Y:Y:2", "X:X:1*"}));
  EXPECT_EQ(items(canChoose(i_)), Lines{});
}

// The buttons look up the selected tab at the moment of the press, so T's candidate A must stay
// where it is although its list is filled too.
TEST_F(FrmSetInputTest, MovesActOnThePairOfTheSelectedTab) {
  const int other = addSystem(u"U", u"另");
  fill(canChoose(i_), {"A"});
  fill(canChoose(other), {"B"});
  dialog_->tabItem.select(2);
  press(2);
  EXPECT_EQ(items(chose(other)), (Lines{"B:B:-*"}));
  EXPECT_EQ(items(canChoose(i_)), (Lines{"A:A:-"}));
}

struct DoubleClickCase {
  const char* name;
  float clickAt, doubleClickAt;
  bool moves;
};

// The limit is exclusive: 1000399 - 1000000 = 399 moves, 400 does not. A float near 1000 is off by
// far less than half a millisecond, so rounding to whole milliseconds gives exactly these
// differences. The last case runs backwards, to -399, and moves because the absolute difference is
// compared.
const DoubleClickCase kDoubleClicks[] = {
    {"after 399 ms", 1000.0f, 1000.399f, true},
    {"after 400 ms", 1000.0f, 1000.4f, false},
    {"at once", 1000.0f, 1000.0f, true},
    {"clock set back 399 ms", 1000.399f, 1000.0f, true},
};

class DoubleClickTest : public FrmSetInputTest,
                        public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, MovesOnlyWithin400MsOfTheLastItemClick) {
  const DoubleClickCase& c = GetParam();
  fill(canChoose(i_), {"A", "B"});
  fill(chose(i_), {"X=1"});
  platform_.seconds = c.clickAt;
  // This click does two things the double click depends on: it selects B alone and records the
  // click time.
  ASSERT_TRUE(canChoose(i_).clickItem(2, ui::ListView::ClickSelection::kReplace));
  platform_.seconds = c.doubleClickAt;
  canChoose(i_).doubleClick();
  EXPECT_EQ(items(chose(i_)), (c.moves ? Lines{"X:X:1", "B:B:-*"} : Lines{"X:X:1"}));
}

INSTANTIATE_TEST_SUITE_P(Times, DoubleClickTest, ::testing::ValuesIn(kDoubleClicks), CaseName());

// lngLastClick is one field of the dialog, not one per list. A click on Q in U's candidates
// therefore lets a double click 250 ms later in T's chosen list move Y.
TEST_F(FrmSetInputTest, TheClickTimeIsSharedByEveryList) {
  const int other = addSystem(u"U", u"另");
  fill(canChoose(i_), {"A"});
  fill(chose(i_), {"X=1", "Y=2"});
  select(chose(i_), {2});
  platform_.seconds = 2000.0f;
  ASSERT_TRUE(canChoose(other).add(u"Q", u"Q").isOk());
  ASSERT_TRUE(canChoose(other).clickItem(1, ui::ListView::ClickSelection::kReplace));
  EXPECT_EQ(dialog_->lngLastClick, 2000000);
  platform_.seconds = 2000.25f;
  chose(i_).doubleClick();  // the chosen list's double click moves back
  EXPECT_EQ(items(canChoose(i_)), (Lines{"A:A:-", "Y:Y:2*"}));
}

TEST_F(FrmSetInputTest, ADoubleClickWithoutARecentItemClickMovesNothing) {
  fill(canChoose(i_), {"A"});
  select(canChoose(i_), {1});
  // 5000 s is 5000000 ms, far from the initial lngLastClick of 0. Selecting the item in code
  // records no click time, so the selected A stays.
  platform_.seconds = 5000.0f;
  canChoose(i_).doubleClick();
  EXPECT_EQ(items(chose(i_)), Lines{});
}

// T has two columns and nothing stored, while U has the single column C, already stored. Loading T
// thus fills only the candidates, and loading U puts C straight among the chosen fields.
class TabSwitchTest : public FrmSetInputTest {
 protected:
  TabSwitchTest() : j_(addSystem(u"U", u"另")) {
    db_.addTable("T");
    db_.addColumn("T", "A", "甲");
    db_.addColumn("T", "B", "乙");
    db_.addTable("U");
    db_.addColumn("U", "C", "丙");
    db_.addStored(1, "U", "C", "丙");
  }
  void click(int position) { ASSERT_TRUE(dialog_->tabItem.clickTab(position)); }
  // Filled with the tab's key once its fields are loaded in this opening, and empty otherwise.
  const ui::Variant& tabTag(int position) { return dialog_->tabItem.tab(position)->tag(); }

  const int j_;
};

TEST_F(TabSwitchTest, AFirstVisitLoadsTheFieldsAndShowsOnlyThatPair) {
  click(1);
  click(2);
  // The number in each line is the control index handed to the owner.
  EXPECT_EQ(owner_->lines, (Lines{"LoadFields T 1", "LoadFields U 2"}));
  EXPECT_EQ(dialog_->intCurrentTab, 2);
  EXPECT_EQ(tabTag(2), ui::Variant(u"U"));
  EXPECT_FALSE(canChoose(i_).visible());
  EXPECT_FALSE(chose(i_).visible());
  EXPECT_TRUE(canChoose(j_).visible());
  EXPECT_TRUE(chose(j_).visible());
  EXPECT_EQ(items(chose(j_)), (Lines{"C:丙:1"}));
}

// On the return to tab 1 its Tag still holds the key, so the handler shows the pair and raises
// nothing. A reload at that point would discard the unsaved move of A.
TEST_F(TabSwitchTest, ATabLoadedInThisOpeningKeepsThePersonsMoves) {
  click(1);
  select(canChoose(i_), {1});
  press(0);
  click(2);
  click(1);
  EXPECT_EQ(owner_->lines, (Lines{"LoadFields T 1", "LoadFields U 2"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"A:甲:-*"}));
}

// Two Tags decide what is loaded: the candidate list's own Tag survives the closing, the tab's
// does not. With the first filled and the second empty, only LoadFieldsSet is raised.
TEST_F(TabSwitchTest, ATabLoadedInAnEarlierOpeningReloadsOnlyItsChosenFields) {
  click(2);
  select(chose(j_), {1});
  press(1);                             // C back to the candidates, unsaved
  dialog_->tabItem.tab(2)->setTag({});  // as the close of the dialog leaves it
  const long refreshes = canChoose(j_).refreshCount();
  click(2);
  EXPECT_EQ(owner_->lines, (Lines{"LoadFields U 2", "LoadFieldsSet U 2"}));
  EXPECT_GT(canChoose(j_).refreshCount(), refreshes);
  EXPECT_EQ(items(canChoose(j_)), Lines{});  // the stored field was taken out again
  EXPECT_EQ(items(chose(j_)), (Lines{"C:丙:1"}));
  EXPECT_EQ(tabTag(2), ui::Variant(u"U"));
}

// intCurrentTab is still 3 when only two tabs remain. The next click lowers it to 2 before hiding
// the old pair, so it is U's pair that gets hidden.
TEST_F(TabSwitchTest, WithFewerTabsThanTheCurrentOneTheLastPairIsHidden) {
  const int k = addSystem(u"V", u"丙");
  click(3);
  EXPECT_EQ(dialog_->intCurrentTab, 3);
  removeSystem(u"V");
  (void)k;
  // Made visible by hand, as U's tab was never clicked and the hiding could not be seen otherwise.
  canChoose(j_).setVisible(true);
  chose(j_).setVisible(true);
  click(1);
  EXPECT_FALSE(canChoose(j_).visible());
  EXPECT_FALSE(chose(j_).visible());
  EXPECT_EQ(dialog_->intCurrentTab, 1);
}

TEST_F(TabSwitchTest, AnOwnerRemovingTheSystemWhileItLoadsBreaksNothing) {
  events_.onEvent = [this] {
    // The callback runs again when T is loaded by the later click, and by then U is gone.
    if (dialog_->tabItem.findKey(u"U")) removeSystem(u"U");
  };
  click(2);
  EXPECT_EQ(dialog_->tabItem.count(), 1);
  EXPECT_FALSE(dialog_->lstCanChoose.isLoaded(j_));
  // intCurrentTab still names position 2 here, with one tab left.
  click(1);
  EXPECT_EQ(dialog_->intCurrentTab, 1);
  press(2);
}

class FieldsSetTest : public TabSwitchTest {};

TEST_F(FieldsSetTest, WithNoSystemsNothingIsLoadedOrShown) {
  removeSystem(u"T");
  removeSystem(u"U");
  LibraryTrace trace;
  EXPECT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());
  EXPECT_EQ(trace.lines(), Lines{});
  EXPECT_EQ(platform_.idleCalls, 0);
  EXPECT_FALSE(dialog_->visible());
}

TEST_F(FieldsSetTest, OpensModallyWithTheSelectedSystemLoaded) {
  dialog_->tabItem.select(2);
  bool shownWhileLoading = false;
  // Accumulates over all events, so a single one raised with the dialog on screen is enough to
  // fail the test.
  events_.onEvent = [&] { shownWhileLoading = shownWhileLoading || dialog_->visible(); };
  Lines atIdle;
  // Runs inside the modal loop once no posted input is left, the one moment at which the open
  // dialog can be observed.
  platform_.onIdle = [&](ui::Form& form) {
    atIdle = {form.isModal() ? "modal" : "modeless", tabTag(1).isEmpty() ? "1 -" : "1 set",
              tabTag(2) == ui::Variant(u"U") ? "2 U" : "2 ?"};
  };
  EXPECT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());
  EXPECT_FALSE(shownWhileLoading);  // loaded before it is shown
  EXPECT_EQ(atIdle, (Lines{"modal", "1 -", "2 U"}));
  EXPECT_EQ(platform_.idleCalls, 1);  // nobody at the screen: the close box
  EXPECT_FALSE(dialog_->visible());
  EXPECT_TRUE(dialog_->loaded());
  EXPECT_EQ(dialog_->intCurrentTab, 2);  // set by the activation
  EXPECT_EQ(events_.lines, (Lines{"LoadingFields U 丙", "LoadFinishFields U",
                                  "LoadingSelectedFields U 丙", "LoadFinishSelectedFields U"}));
  EXPECT_TRUE(canChoose(j_).visible());
  EXPECT_TRUE(chose(j_).visible());
  EXPECT_FALSE(chose(i_).visible());
  EXPECT_TRUE(tabTag(2).isEmpty());  // emptied again by the close

  // Cleared so that the count covers the second opening alone. Four events mean that the
  // candidates are loaded again as well, not just the chosen fields.
  events_.lines.clear();
  EXPECT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());  // reloads every time
  EXPECT_EQ(events_.lines.size(), 4u);
}

// The posted click is handled inside the modal loop, where loading U raises the events that try
// the nested opening. The opening's own load of T comes before the dialog is modal, so it makes no
// such attempt.
TEST_F(FieldsSetTest, RefusesToReopenWhileShown) {
  Status inner;
  events_.onEvent = [&] {
    if (dialog_->isModal()) inner = FieldsSet(*dialog_, owner_->context());
  };
  ui::InputMessage click;
  click.action = ui::InputAction::kClick;
  click.form = u"frmSet";
  click.control = u"tabItem";
  click.position = 2;
  ui::Desktop::current().post(click);
  EXPECT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());
  EXPECT_EQ(inner.code(), ErrorCode::kInvalidOperation);
  EXPECT_EQ(owner_->lines, (Lines{"LoadFields U 2"}));
}

// Input is queued before each opening and consumed by its modal loop, so each batch has to end
// with the button that closes the dialog. V keeps control index k throughout, although its tab
// moves from position 3 to 2.
TEST_F(FieldsSetTest, OpeningsMixedWithRemovalsKeepEveryPairWhole) {
  const int k = addSystem(u"V", u"丁");
  db_.addTable("V");
  db_.addColumn("V", "D", "丁");
  auto post = [](ui::InputAction action, const char16_t* control, int position,
                 int controlIndex = -1) {
    ui::InputMessage m;
    m.action = action;
    m.form = u"frmSet";
    m.control = control;
    m.controlIndex = controlIndex;
    m.position = position;
    ui::Desktop::current().post(m);
  };
  const auto press = [&](int item) { post(ui::InputAction::kClick, u"cmdMoveItem", 0, item); };
  post(ui::InputAction::kClick, u"tabItem", 3);
  press(2);
  post(ui::InputAction::kClick, u"tabItem", 2);
  press(3);
  post(ui::InputAction::kClick, u"cmdCancel", 0);
  ASSERT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());
  EXPECT_EQ(items(chose(k)), Lines{});  // cancelled
  EXPECT_EQ(items(canChoose(k)), (Lines{"D:丁:-"}));
  EXPECT_EQ(items(chose(j_)), (Lines{"C:丙:1"}));

  removeSystem(u"U");  // between openings; V now stands at position 2
  post(ui::InputAction::kClick, u"tabItem", 2);
  press(2);
  post(ui::InputAction::kClick, u"tabItem", 1);
  post(ui::InputAction::kItemClick, u"lstCanChoose", 1);
  press(0);
  post(ui::InputAction::kClick, u"cmdSave", 0);
  ASSERT_TRUE(FieldsSet(*dialog_, owner_->context()).isOk());
  EXPECT_EQ(platform_.idleCalls, 0);
  // U's row stays stored although its system was removed. T's field comes before V's, even though
  // V's was moved first.
  EXPECT_EQ(db_.stored(), (Lines{"1 U C 丙", "2 T A 甲", "3 V D 丁"}));
  // After the save the Tag holds the field's place within its own chosen list, so D and A both
  // carry 1 although their stored rows are numbered 3 and 2.
  EXPECT_EQ(items(chose(k)), (Lines{"D:丁:1*"}));
  EXPECT_EQ(items(chose(i_)), (Lines{"A:甲:1*"}));
  EXPECT_EQ(dialog_->collectionListView.size(), 2u);
}

}  // namespace
}  // namespace pavex::fieldconfig::testing
