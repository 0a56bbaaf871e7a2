/*
 * Pins down how a TabStrip lays its tabs out in rows, moves its selection as tabs come and go,
 * keeps keys unique, counts changes and raises onClick. The fixture puts a recording platform on
 * the desktop, makes a form and places one strip of known position and size, which the tests then
 * fill. Expected positions are worked out from character widths, so they depend on the strip's
 * font and placement. Where a test runs a table of changes on the one strip, it clears the strip
 * before each row.
 */
#include "pavex/ui/tab_strip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

// The strip of the field-selection dialog: 120, 90, 6135 wide, 宋体 9 pt
// (full-width characters 180 twips, others 90). Rows run from 150 to 6225.
class TabStripTest : public ::testing::Test {
 protected:
  TabStripTest() : strip(form->addControl<TabStrip>(u"tabItem")) {
    strip.move({120, 90, 6135, 3825});
  }
  // Uses each key as the caption too. A failed ASSERT_TRUE leaves only this helper, so the calling
  // test runs on.
  void addTabs(std::initializer_list<const char16_t*> tabKeys) {
    for (const char16_t* k : tabKeys) ASSERT_TRUE(strip.add(k, k).isOk());
  }
  std::u16string selectedKey() const {
    return strip.selectedItem() ? strip.selectedItem()->key() : u"(none)";
  }

  // Comes first so that the platform is in place before the form is made, and is still there when
  // the form member is released.
  testing::PlatformScope scope;
  std::shared_ptr<testing::TestForm> form = std::make_shared<testing::TestForm>();
  TabStrip& strip;
};

// A width is the characters plus 180 of padding: the CRM caption takes 6 * 180 + 3 * 90 + 180 =
// 1530. B would come to 270 and is raised to 360.
TEST_F(TabStripTest, CaptionsWrapIntoRowsByWidth) {
  struct Row {
    std::u16string caption;
    int row;
    double left, width;
  } rows[] = {
      {u"合同管理系统", 0, 150, 1260},
      {u"HR", 0, 1410, 360},  // at least 360
      {u"客户关系管理CRM", 0, 1770, 1530},
      {u"档案", 0, 3300, 540},
      {u"财务总账与报表系统ABCD", 0, 3840, 2160},  // ends at 6000
      {u"库存", 1, 150, 540},                      // would end at 6540 > 6225
      {u"项目管理", 1, 690, 900},
      {std::u16string(40, u'长'), 2, 150, 7380},  // wider than a row: a row of its own
      {u"B", 3, 150, 360},
  };
  // The empty key repeats without being refused, as uniqueness covers only keys with text.
  for (const auto& row : rows) ASSERT_TRUE(strip.add(u"", row.caption).isOk());
  ASSERT_EQ(strip.count(), static_cast<int>(std::size(rows)));
  for (int p = 1; p <= strip.count(); ++p) {
    const Row& row = rows[p - 1];
    const Tab& tab = *strip.tab(p);
    EXPECT_EQ(tab.index(), p);
    EXPECT_EQ(tab.row(), row.row) << p;
    EXPECT_EQ(tab.left(), row.left) << p;
    EXPECT_EQ(tab.width(), row.width) << p;
    EXPECT_EQ(tab.top(), 90 + TabStrip::kFirstRowOffset + row.row * TabStrip::kRowHeight) << p;
    EXPECT_EQ(tab.height(), TabStrip::kRowHeight) << p;
  }
  EXPECT_EQ(strip.rowCount(), 4);
}

TEST_F(TabStripTest, RowsFollowCaptionSizeMoveAndFont) {
  addTabs({u"合同管理系统", u"人事档案管理", u"客户关系管理", u"财务管理系统"});  // 1260 each
  EXPECT_EQ(strip.rowCount(), 1);
  EXPECT_EQ(strip.tab(4)->left(), 3930);

  // The second tab now ends at 3930 and the third at 5190, so the fourth would end at 6450, past
  // 6225.
  strip.tab(2)->setCaption(u"人事档案与工资福利管理系统");  // 2520
  EXPECT_EQ(strip.rowCount(), 2);
  EXPECT_EQ(strip.tab(4)->row(), 1);

  // Rows now end at 120 + 2000 - 30 = 2090, while two tabs of 1260 from 150 would reach 2670.
  strip.setWidth(2000);  // one tab a row
  EXPECT_EQ(strip.rowCount(), 4);
  strip.move({0, 0, 6135, 3825});
  EXPECT_EQ(strip.rowCount(), 2);
  EXPECT_EQ(strip.tab(1)->left(), 30);
  EXPECT_EQ(strip.tab(4)->top(), 330);

  // The widths shrink to 720, 1350, 720 and 720, which end at 3540 on one row.
  strip.setFont(Font{u"宋体", 4.5, Charset::kGb2312});  // 90 a character
  EXPECT_EQ(strip.rowCount(), 1);
  EXPECT_EQ(strip.tab(2)->width(), 13 * 90 + 180);
}

TEST_F(TabStripTest, EmptyStripHasNoRowsAndNoSelection) {
  EXPECT_EQ(strip.rowCount(), 0);
  EXPECT_EQ(strip.selectedItem(), nullptr);
  EXPECT_EQ(strip.tab(1), nullptr);
}

TEST_F(TabStripTest, FirstTabAddedBecomesSelected) {
  Tab* first = nullptr;
  ASSERT_TRUE(strip.add(u"A", u"甲", &first).isOk());
  ASSERT_TRUE(strip.add(u"B", u"乙").isOk());
  EXPECT_EQ(strip.selectedItem(), first);
  EXPECT_TRUE(first->selected());
  EXPECT_FALSE(strip.tab(2)->selected());
  strip.clear();
  EXPECT_EQ(strip.selectedItem(), nullptr);
  ASSERT_TRUE(strip.add(u"C", u"丙").isOk());
  EXPECT_EQ(selectedKey(), u"C");
}

TEST_F(TabStripTest, RemovalReselects) {
  struct Row {
    const char* name;
    int selected, removed;
    std::u16string after;
  } rows[] = {
      {"selected in the middle: the tab taking its place", 2, 2, u"C"},
      {"selected last: the new last", 4, 4, u"C"},
      {"another tab: unchanged", 1, 3, u"A"},
  };
  for (const auto& row : rows) {
    // Empties the strip so that the same keys can be added again and A starts out selected.
    strip.clear();
    addTabs({u"A", u"B", u"C", u"D"});
    strip.select(row.selected);
    ASSERT_TRUE(strip.remove(row.removed).isOk()) << row.name;
    EXPECT_EQ(selectedKey(), row.after) << row.name;
    for (int p = 1; p <= strip.count(); ++p) EXPECT_EQ(strip.tab(p)->index(), p);
  }
  // Removing the only tab leaves min(1, 0) = 0 as the position to select, which no tab has.
  strip.clear();
  addTabs({u"A"});
  ASSERT_TRUE(strip.removeKey(u"A").isOk());
  EXPECT_EQ(selectedKey(), u"(none)");
}

TEST_F(TabStripTest, KeysAreUniqueAndFoundExactly) {
  addTabs({u"CONTRACT"});
  EXPECT_EQ(strip.add(u"CONTRACT", u"again").code(), ErrorCode::kKeyNotUnique);
  EXPECT_EQ(strip.count(), 1);
  EXPECT_EQ(strip.findKey(u"contract"), nullptr);
  EXPECT_EQ(strip.removeKey(u"contract").code(), ErrorCode::kElementNotFound);
  EXPECT_EQ(strip.remove(2).code(), ErrorCode::kIndexOutOfBounds);
  EXPECT_EQ(strip.count(), 1);
}

// The form's content changes count them as well.
TEST_F(TabStripTest, TabChangesCountAddingAndRemovingOnly) {
  const struct {
    const char* name;
    std::function<void(TabStrip&)> change;
    bool counted;
  } rows[] = {
      {"add", [](TabStrip& s) { (void)s.add(u"C", u"丙"); }, true},
      {"remove", [](TabStrip& s) { (void)s.remove(1); }, true},
      {"remove by key", [](TabStrip& s) { (void)s.removeKey(u"B"); }, true},
      {"clear", [](TabStrip& s) { s.clear(); }, true},
      {"a refused add", [](TabStrip& s) { (void)s.add(u"A", u"again"); }, false},
      {"a refused remove", [](TabStrip& s) { (void)s.remove(9); }, false},
      {"select", [](TabStrip& s) { s.select(2); }, false},
      {"caption", [](TabStrip& s) { s.tab(1)->setCaption(u"甲乙"); }, false},
  };
  for (const auto& row : rows) {
    // Done before the counts are read, since clear and add move them too.
    strip.clear();
    addTabs({u"A", u"B"});
    const std::uint64_t before = strip.tabChanges();
    const std::uint64_t formBefore = form->contentChanges();
    row.change(strip);
    // Compares only whether a count moved, not by how much.
    EXPECT_EQ(strip.tabChanges() != before, row.counted) << row.name;
    EXPECT_EQ(form->contentChanges() != formBefore, row.counted) << row.name;
  }
}

TEST_F(TabStripTest, ClickSelectsThenRaisesClickButSelectRaisesNothing) {
  addTabs({u"A", u"B"});
  std::vector<std::u16string> clicks;
  // Records the selection seen inside the handler, which shows that clickTab selects before it
  // raises.
  strip.onClick = [&](TabStrip& s) { clicks.push_back(s.selectedItem()->key()); };
  strip.select(2);
  strip.select(7);  // nothing
  EXPECT_EQ(selectedKey(), u"B");
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(strip.clickTab(1));
  EXPECT_TRUE(strip.clickTab(1));  // the shown tab again: Click runs again
  // With two tabs, position 3 is refused before onClick is reached, so clicks gets no further
  // entry.
  EXPECT_FALSE(strip.clickTab(3));
  EXPECT_EQ(clicks, (std::vector<std::u16string>{u"A", u"A"}));
}

TEST_F(TabStripTest, TagsHoldVariants) {
  addTabs({u"A"});
  Tab& tab = *strip.tab(1);
  EXPECT_TRUE(tab.tag().isEmpty());
  tab.setTag(Variant(tab.key()));
  EXPECT_EQ(tab.tag().toText(), u"A");
}

}  // namespace
}  // namespace pavex::ui
