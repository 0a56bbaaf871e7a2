/*
 * Checks the list view through its public calls, on a fresh list placed on a test form for each
 * test. The fixture's helpers fill the list and read back its keys and selection flags as vectors,
 * so a test compares the whole list in one expectation. The tests cover numbering and keys, the
 * difference between selection and focus, clicks and label edits with their events, and the change
 * reports that reach the recording platform.
 */
#include "pavex/ui/list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

class ListViewTest : public ::testing::Test {
 protected:
  // The reference is bound to the control that addControl puts on the form, so form has to be
  // built first; the declaration order below sees to that.
  ListViewTest() : list(form->addControl<ListView>(u"lstTest")) {}

  // The keys in list order, checking that every index is its position.
  std::vector<std::u16string> keys() const {
    // Uses EXPECT rather than ASSERT inside, because a fatal gtest assertion can't be used in a
    // function that returns a value.
    std::vector<std::u16string> out;
    for (int p = 1; p <= list.count(); ++p) {
      EXPECT_EQ(list.item(p)->index(), p);
      out.push_back(list.item(p)->key());
    }
    return out;
  }
  std::vector<bool> selection() const {
    std::vector<bool> out;
    for (int p = 1; p <= list.count(); ++p) out.push_back(list.item(p)->selected());
    return out;
  }
  // Gives each item the text "text " plus its key, so A gets "text A". A failing ASSERT leaves
  // only this helper, not the test that called it.
  void addItems(std::initializer_list<const char16_t*> itemKeys) {
    for (const char16_t* k : itemKeys)
      ASSERT_TRUE(list.add(k, std::u16string(u"text ") + k).isOk());
  }

  // Declaration order matters: the scope is built before the form and destroyed after it, so it is
  // there for the form's whole life.
  testing::PlatformScope scope;
  std::shared_ptr<testing::TestForm> form = std::make_shared<testing::TestForm>();
  ListView& list;
};

TEST_F(ListViewTest, AddNumbersItemsFromOne) {
  ListItem* added = nullptr;
  ASSERT_TRUE(list.add(u"TITLE", u"标题", &added).isOk());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->index(), 1);
  EXPECT_EQ(added->text(), u"标题");
  EXPECT_TRUE(added->tag().isEmpty());
  EXPECT_EQ(list.findKey(u"TITLE"), added);
  EXPECT_EQ(list.findKey(u"title"), nullptr);  // exact comparison
  EXPECT_EQ(list.item(0), nullptr);
  EXPECT_EQ(list.item(2), nullptr);
}

TEST_F(ListViewTest, DuplicateKeyIsRefusedAndChangesNothing) {
  addItems({u"A", u"B"});
  // Selects without moving the focus; the next line moves it, so that the refused adds below have
  // a focus to disturb.
  list.item(2)->setSelected(true);
  list.setSelectedItem(list.item(2));
  ListItem* added = nullptr;
  const Status add = list.add(u"A", u"again", &added);
  EXPECT_EQ(add.code(), ErrorCode::kKeyNotUnique);
  // A refused add doesn't write to the out parameter, so it keeps the null it started with.
  EXPECT_EQ(added, nullptr);
  EXPECT_EQ(list.insert(1, u"B", u"again").code(), ErrorCode::kKeyNotUnique);
  EXPECT_EQ(keys(), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_EQ(list.item(1)->text(), u"text A");
  EXPECT_EQ(list.selectedItem(), list.item(2));
}

TEST_F(ListViewTest, EmptyKeysMayRepeat) {
  ASSERT_TRUE(list.add(u"", u"one").isOk());
  ASSERT_TRUE(list.add(u"", u"two").isOk());
  EXPECT_EQ(list.count(), 2);
}

TEST_F(ListViewTest, InsertAndRemoveRenumber) {
  addItems({u"A", u"B", u"C"});
  // The list grows from A B C to X A B C, then X A Y B C, and Z goes to position 6, one past the
  // five items.
  ASSERT_TRUE(list.insert(1, u"X", u"").isOk());
  ASSERT_TRUE(list.insert(3, u"Y", u"").isOk());
  ASSERT_TRUE(list.insert(6, u"Z", u"").isOk());  // count + 1 appends
  EXPECT_EQ(keys(), (std::vector<std::u16string>{u"X", u"A", u"Y", u"B", u"C", u"Z"}));
  ASSERT_TRUE(list.remove(1).isOk());
  // The first removal leaves A Y B C Z, so position 3 is now B, not Y.
  ASSERT_TRUE(list.remove(3).isOk());
  EXPECT_EQ(keys(), (std::vector<std::u16string>{u"A", u"Y", u"C", u"Z"}));
  EXPECT_EQ(list.findKey(u"C")->index(), 3);
}

TEST_F(ListViewTest, PositionsOutsideTheListAreOutOfBounds) {
  addItems({u"A"});
  EXPECT_EQ(list.insert(0, u"X", u"").code(), ErrorCode::kIndexOutOfBounds);
  // With one item, insert takes positions 1 and 2 but remove takes only 1, so 3 and 2 are the
  // first positions refused.
  EXPECT_EQ(list.insert(3, u"X", u"").code(), ErrorCode::kIndexOutOfBounds);
  EXPECT_EQ(list.remove(0).code(), ErrorCode::kIndexOutOfBounds);
  EXPECT_EQ(list.remove(2).code(), ErrorCode::kIndexOutOfBounds);
  EXPECT_EQ(keys(), (std::vector<std::u16string>{u"A"}));
}

TEST_F(ListViewTest, RemoveKeepsSelectedItemValid) {
  addItems({u"A", u"B", u"C"});
  list.setSelectedItem(list.item(2));
  // Removing an item before the focused one shifts B from 2 to 1; the focus is a pointer to the
  // item, so it follows B.
  ASSERT_TRUE(list.remove(1).isOk());
  EXPECT_EQ(list.selectedItem(), list.findKey(u"B"));  // still B, now at 1
  EXPECT_EQ(list.selectedItem()->index(), 1);
  ASSERT_TRUE(list.remove(1).isOk());
  EXPECT_EQ(list.selectedItem(), nullptr);  // it went
  list.setSelectedItem(list.item(1));
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.selectedItem(), nullptr);
}

TEST_F(ListViewTest, ClickReplacesOrTogglesTheSelection) {
  // Each row starts with A and D selected and B and C not. Toggling 2 therefore gives A, B and D,
  // and toggling 4 leaves only A.
  struct Row {
    const char* name;
    ListView::ClickSelection how;
    int position;
    std::vector<bool> after;
  } rows[] = {
      {"replace an unselected", ListView::ClickSelection::kReplace, 2, {false, true, false, false}},
      {"replace a selected", ListView::ClickSelection::kReplace, 1, {true, false, false, false}},
      {"toggle on", ListView::ClickSelection::kToggle, 2, {true, true, false, true}},
      {"toggle off", ListView::ClickSelection::kToggle, 4, {true, false, false, false}},
  };
  addItems({u"A", u"B", u"C", u"D"});
  std::vector<std::u16string> clicked;
  list.onItemClick = [&clicked](ListView& l, ListItem& it) {
    EXPECT_EQ(l.selectedItem(), &it);  // the focus moved before the event
    clicked.push_back(it.key());
  };
  for (const auto& row : rows) {
    // Restores the starting selection, since the previous row's click changed it. These calls
    // don't raise ItemClick.
    list.item(1)->setSelected(true);
    list.item(2)->setSelected(false);
    list.item(3)->setSelected(false);
    list.item(4)->setSelected(true);
    clicked.clear();
    EXPECT_TRUE(list.clickItem(row.position, row.how)) << row.name;
    EXPECT_EQ(selection(), row.after) << row.name;
    // Holds for "toggle off" too: the clicked item loses its selection but takes the focus.
    EXPECT_EQ(list.selectedItem(), list.item(row.position)) << row.name;
    EXPECT_EQ(clicked, std::vector<std::u16string>{list.item(row.position)->key()}) << row.name;
  }
}

TEST_F(ListViewTest, ClickOnNoItemDoesNothing) {
  addItems({u"A"});
  bool ran = false;
  list.onItemClick = [&ran](ListView&, ListItem&) { ran = true; };
  EXPECT_FALSE(list.clickItem(2, ListView::ClickSelection::kReplace));
  EXPECT_FALSE(ran);
  EXPECT_EQ(list.selectedItem(), nullptr);
}

TEST_F(ListViewTest, SelectedAndSelectedItemAreDifferentThings) {
  addItems({u"A", u"B", u"C"});
  list.item(1)->setSelected(true);
  list.item(3)->setSelected(true);
  EXPECT_EQ(selection(), (std::vector<bool>{true, false, true}));
  // Selecting items directly never moves the focus, so there is still none.
  EXPECT_EQ(list.selectedItem(), nullptr);

  list.setSelectedItem(list.item(2));  // selects and focuses, others keep theirs
  EXPECT_EQ(selection(), (std::vector<bool>{true, true, true}));
  list.setSelectedItem(nullptr);  // only the focus goes
  EXPECT_EQ(selection(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(list.selectedItem(), nullptr);
}

TEST_F(ListViewTest, SingleSelectKeepsOneSelectedItem) {
  list.setMultiSelect(false);
  addItems({u"A", u"B", u"C"});
  list.item(1)->setSelected(true);
  list.item(3)->setSelected(true);
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
  list.setSelectedItem(list.item(2));
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
  // Item 1 is unselected here, so the toggle turns it on and item 2 goes off, just as with a
  // direct selection.
  EXPECT_TRUE(list.clickItem(1, ListView::ClickSelection::kToggle));
  EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));
}

TEST_F(ListViewTest, LabelEditAsksBeforeLabelEdit) {
  addItems({u"A"});
  int asked = 0;
  int answer = 0;
  // Captures by reference, so changing answer later changes what the same handler replies.
  list.onBeforeLabelEdit = [&](ListView&, int& cancel) {
    ++asked;
    cancel = answer;
  };
  EXPECT_EQ(list.labelEdit(), LabelEdit::kAutomatic);
  EXPECT_TRUE(list.tryEditLabel(1));
  answer = 1;
  EXPECT_FALSE(list.tryEditLabel(1));
  EXPECT_FALSE(list.tryEditLabel(2));  // no such item: no event
  // Only the two calls for item 1 reached the handler; the missing item was turned away before the
  // event.
  EXPECT_EQ(asked, 2);
  list.setLabelEdit(LabelEdit::kManual);  // a person cannot start an edit
  answer = 0;
  EXPECT_FALSE(list.tryEditLabel(1));
  EXPECT_EQ(asked, 2);
}

TEST_F(ListViewTest, SubItemsAndTags) {
  ListItem* it = nullptr;
  ASSERT_TRUE(list.add(u"A", u"", &it).isOk());
  // Setting the third subitem first makes the first two exist as empty strings, while 4 and 0 lie
  // outside the stored range; all of them read as "".
  it->setSubItem(3, u"three");
  EXPECT_EQ(it->subItem(1), u"");
  EXPECT_EQ(it->subItem(3), u"three");
  EXPECT_EQ(it->subItem(4), u"");
  EXPECT_EQ(it->subItem(0), u"");
  it->setTag(Variant(2));
  EXPECT_EQ(it->tag().toNumber(), 2);
}

TEST_F(ListViewTest, ReportsVisibleChanges) {
  addItems({u"A"});
  auto& changes = scope.platform.changedControls;
  // Adding the item was itself reported, so the record is emptied before counting.
  changes.clear();
  list.item(1)->setSelected(true);
  list.item(1)->setSelected(true);  // no change, no report
  list.item(1)->setText(u"new");
  list.refresh();
  // Three reports for four calls: the first selection, the new text and the refresh. The repeated
  // selection returns early, and refresh reports even though nothing in the list changed.
  EXPECT_EQ(changes, (std::vector<const Control*>{&list, &list, &list}));
  EXPECT_EQ(list.refreshCount(), 1);
}

}  // namespace
}  // namespace pavex::ui
