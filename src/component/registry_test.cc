/*
 * Runs the registry against a real dialog, loaded afresh for each test and unloaded afterwards.
 * The tests act through add and remove, which expect an ok status and return the result code, and
 * then read tabs, lists, entries and container to see the effects. Between them they cover the
 * first registration, duplicates, reuse of indices, an emptied strip and a full one.
 */
#include "component/registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "fieldconfig/frm_set.h"

namespace pavex::component {
namespace {

using fieldconfig::FrmSet;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = std::make_shared<FrmSet>();
    // A fatal failure here makes the framework skip the test body, so the tests can use the dialog
    // without checking it.
    ASSERT_TRUE(dialog->load().isOk());
  }
  void TearDown() override {
    // The tag is set before unload(), in the same order as the component's own closeDialog.
    dialog->setTag(u"Unload");
    (void)dialog->unload();
  }
  std::int32_t add(const std::u16string& table, const std::u16string& description = u"系统") {
    // No result code is -1, so a call that returned ok without writing a result would be noticed.
    std::int32_t result = -1;
    EXPECT_TRUE(AddChooseItem(*dialog, table, description, &result).isOk());
    return result;
  }
  std::int32_t remove(const std::u16string& table) {
    std::int32_t result = -1;
    EXPECT_TRUE(remvoeChooseItem(*dialog, table, &result).isOk());
    return result;
  }
  std::vector<int> collectionIndices() const {
    std::vector<int> out;
    for (const auto& list : dialog->collectionListView) out.push_back(list->index());
    return out;
  }
  std::shared_ptr<FrmSet> dialog;
};

TEST_F(RegistryTest, FirstSystemGetsPositionOneAndIndexOneAndMovesTheContainer) {
  EXPECT_EQ(add(u"contract", u"合同"), kRegistered);
  ASSERT_EQ(dialog->tabItem.count(), 1);
  const ui::Tab& tab = *dialog->tabItem.tab(1);
  EXPECT_EQ(tab.key(), u"CONTRACT");
  EXPECT_EQ(tab.caption(), u"合同");
  EXPECT_TRUE(tab.tag().isEmpty());
  // The index is 1 and not 0 because element 0 is the design element and is already loaded.
  EXPECT_EQ(collectionIndices(), std::vector<int>{1});
  const ui::ListView& canChoose = *dialog->lstCanChoose(1);
  const ui::ListView& chose = *dialog->lstChose(1);
  EXPECT_EQ(canChoose.rect(), dialog->lstCanChoose(0)->rect());
  EXPECT_EQ(chose.rect(), dialog->lstChose(0)->rect());
  EXPECT_FALSE(canChoose.visible());
  EXPECT_EQ(canChoose.tag(), u"");
  // The container sits 90 twips below the tab row and reaches the strip's height.
  const double rowsBottom = tab.top() + tab.height() + 90;
  EXPECT_EQ(dialog->Picture1.top(), rowsBottom);
  EXPECT_EQ(dialog->Picture1.height(), dialog->tabItem.height() - rowsBottom);
}

TEST_F(RegistryTest, DuplicatesCompareInUpperCaseAndRemovalFindsAnyCase) {
  EXPECT_EQ(add(u"Contract", u"合同"), kRegistered);
  EXPECT_EQ(add(u"CONTRACT", u"other"), kAlreadyRegistered);
  // The refused duplicate must not have changed the caption of the first registration.
  EXPECT_EQ(dialog->tabItem.tab(1)->caption(), u"合同");
  EXPECT_EQ(remove(u"contract"), kRemoved);
  EXPECT_EQ(remove(u"contract"), kNotRegistered);
  EXPECT_EQ(dialog->tabItem.count(), 0);
  EXPECT_TRUE(dialog->collectionListView.empty());
  EXPECT_FALSE(dialog->lstCanChoose.isLoaded(1));
  EXPECT_FALSE(dialog->lstChose.isLoaded(1));
}

TEST_F(RegistryTest, LowestFreeIndexIsReusedWhileTabPositionsFollowRegistration) {
  add(u"A");
  add(u"B");
  add(u"C");
  EXPECT_EQ(remove(u"B"), kRemoved);
  add(u"D");
  EXPECT_EQ(dialog->tabItem.tab(3)->key(), u"D");
  // A, B and C got indices 1, 2 and 3; removing B freed 2, which D took although its tab stands at
  // position 3.
  EXPECT_EQ(collectionIndices(), (std::vector<int>{1, 3, 2}));
  // The entry is the control itself and not a copy of it.
  EXPECT_EQ(dialog->collectionListView[2].get(), dialog->lstCanChoose(2));
}

TEST_F(RegistryTest, RemovingTheLastSystemLeavesTheContainerWhereItWas) {
  add(u"A");
  const double top = dialog->Picture1.top(), height = dialog->Picture1.height();
  EXPECT_EQ(remove(u"A"), kRemoved);
  // With no tabs FitTabRows returns before it touches the container, so top and height keep their
  // values.
  EXPECT_FALSE(FitTabRows(*dialog));
  EXPECT_EQ(dialog->Picture1.top(), top);
  EXPECT_EQ(dialog->Picture1.height(), height);
}

TEST_F(RegistryTest, NoRoomForAnotherTabRowIsRefusedAndChangesNothing) {
  // Long captions take a row each; the strip has room for a few rows only.
  const std::u16string longCaption(24, u'合');
  std::int32_t result = kRegistered;
  int added = 0;
  // The limit of 50 ends the loop even if the strip were to accept every tab.
  while (result == kRegistered && added < 50) {
    result = add(u"T" + std::u16string(1, static_cast<char16_t>(u'A' + added)), longCaption);
    if (result == kRegistered) ++added;
  }
  ASSERT_EQ(result, kNoRoomForTabRows);
  ASSERT_GT(added, 1);
  // The refused tab was added for a moment; equal counts show that it was taken out again and got
  // no entry.
  EXPECT_EQ(dialog->tabItem.count(), added);
  EXPECT_EQ(static_cast<int>(dialog->collectionListView.size()), added);
  const ui::Tab& last = *dialog->tabItem.tab(added);
  // The last accepted tab is in the lowest row, so the container still fits it and not the refused
  // one.
  EXPECT_EQ(dialog->Picture1.top(), last.top() + last.height() + 90);
  // Every loaded pair follows the container's height.
  for (int i : dialog->lstCanChoose.indices()) {
    EXPECT_EQ(dialog->lstCanChoose(i)->height(), dialog->lstChose(i)->height());
  }
  // The room rule: 4 button heights and 135 twips must fit under the rows.
  EXPECT_LT(4 * dialog->cmdMoveItem(0)->height() + 135,
            dialog->tabItem.height() - dialog->Picture1.top());
}

}  // namespace
}  // namespace pavex::component
