// The dialog's design and the layout of its lists' container.
#include "fieldconfig/frm_set.h"

#include <gtest/gtest.h>

#include "fieldconfig/testing/field_test_support.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"

namespace pavex::fieldconfig::testing {
namespace {

using ui::Rect;

class FrmSetDesignTest : public DialogTest {};

// The size is fixed by the client area, while the centring is computed from the outer width and
// height, which include the border and caption.
TEST_F(FrmSetDesignTest, FormIsAFixedCentredDialog) {
  const FrmSet& f = *dialog_;
  EXPECT_EQ(f.name(), u"frmSet");
  EXPECT_EQ(f.caption(), u"检索项目设置");
  EXPECT_EQ(f.borderStyle(), ui::BorderStyle::kFixedDialog);
  EXPECT_FALSE(f.minButton());
  EXPECT_FALSE(f.maxButton());
  EXPECT_FALSE(f.showInTaskbar());
  EXPECT_EQ(f.startUpPosition(), ui::StartUpPosition::kCenterScreen);
  EXPECT_EQ(f.clientWidth(), 6345);
  EXPECT_EQ(f.clientHeight(), 4440);
  EXPECT_EQ(f.font(), (ui::Font{u"宋体", 10.5, ui::Charset::kGb2312}));
  EXPECT_FALSE(f.icon().empty());
  EXPECT_FALSE(f.visible());  // loaded hidden
  const ui::ScreenSize screen = ui::Desktop::current().screen();
  EXPECT_EQ(f.left(), (screen.width - f.width()) / 2);
  EXPECT_EQ(f.top(), (screen.height - f.height()) / 2);
}

// The expected state of one control. Its rectangle is relative to its container, and `visible` is
// the control's own setting, which can be true while the form is still hidden.
struct ControlDesign {
  const char16_t* name;
  int index;  // -1 for a single control
  Rect rect;  // after the first layout
  const char16_t* caption;
  double fontSize;
  bool visible;
  const char16_t* container;  // "" for the form
};

// The lists at index 0 are the hidden templates, since systems use indices from 1. Both have the
// same rectangle because each stands in a frame of its own.
const ControlDesign kControls[] = {
    {u"tabItem", -1, {120, 90, 6135, 3825}, u"", 10.5, true, u""},
    {u"Picture1", -1, {180, 180, 5925, 3675}, u"", 10.5, true, u""},
    {u"Frame1", 0, {60, 0, 2625, 3645}, u"可选项目", 9.75, true, u"Picture1"},
    {u"Frame1", 1, {3300, 0, 2625, 3645}, u"已选项目", 9.75, true, u"Picture1"},
    {u"lstCanChoose", 0, {90, 210, 2445, 3360}, u"", 9, false, u"Frame1"},
    {u"lstChose", 0, {90, 210, 2445, 3360}, u"", 9, false, u"Frame1"},
    {u"cmdMoveItem", 0, {2730, 1020, 525, 375}, u">", 9, true, u"Picture1"},
    {u"cmdMoveItem", 1, {2730, 1440, 525, 375}, u"<", 9, true, u"Picture1"},
    {u"cmdMoveItem", 2, {2730, 1860, 525, 375}, u">>", 9, true, u"Picture1"},
    {u"cmdMoveItem", 3, {2730, 2280, 525, 375}, u"<<", 9, true, u"Picture1"},
    {u"cmdSave", -1, {1800, 3960, 1065, 435}, u"保存(&S)", 9, true, u""},
    {u"cmdCancel", -1, {3510, 3960, 1065, 435}, u"取消(&C)", 9, true, u""},
    {u"lstViewResult", -1, {330, 3300, 675, 375}, u"", 10.5, false, u""},
};

TEST_F(FrmSetDesignTest, ControlsStandWhereTheDesignPutsThemAfterTheFirstLayout) {
  for (const ControlDesign& d : kControls) {
    SCOPED_TRACE(text::toUtf8(d.name) + "(" + std::to_string(d.index) + ")");
    const ui::Control* found = dialog_->findControl(d.name, d.index);
    ASSERT_NE(found, nullptr);
    const ui::Control& c = *found;
    EXPECT_EQ(c.rect(), d.rect);
    EXPECT_EQ(c.caption(), d.caption);
    EXPECT_EQ(c.font(), (ui::Font{u"宋体", d.fontSize, ui::Charset::kGb2312}));
    EXPECT_EQ(c.visible(), d.visible);
    EXPECT_EQ(c.container() ? c.container()->name() : u"", d.container);
  }
  // The table can only name the container, and both frames are called Frame1, so which list stands
  // in which frame is checked here.
  EXPECT_EQ(dialog_->lstCanChoose(0)->container(), dialog_->Frame1(0));
  EXPECT_EQ(dialog_->lstChose(0)->container(), dialog_->Frame1(1));
  EXPECT_EQ(dialog_->Picture1.borderStyle(), ui::BorderStyle::kNone);
  EXPECT_EQ(dialog_->tabItem.count(), 0);
}

TEST_F(FrmSetDesignTest, FieldListsAreMultiSelectReportsWithOneHiddenColumn) {
  for (const ui::ListView* list : {dialog_->lstCanChoose(0), dialog_->lstChose(0)}) {
    SCOPED_TRACE(text::toUtf8(list->name()));
    EXPECT_EQ(list->view(), ui::ListViewStyle::kReport);
    EXPECT_TRUE(list->multiSelect());
    EXPECT_EQ(list->labelEdit(), ui::LabelEdit::kManual);
    EXPECT_TRUE(list->hideColumnHeaders());
    ASSERT_EQ(list->columnHeaders().size(), 1u);
    EXPECT_EQ(list->columnHeaders()[0].text, u"");
    EXPECT_EQ(list->columnHeaders()[0].width, 2500);
    EXPECT_EQ(list->count(), 0);
  }
}

// The list is never visible in the design, so its columns are checked by order, caption and width
// alone.
TEST_F(FrmSetDesignTest, ResultListHasItsFiveColumns) {
  const auto& columns = dialog_->lstViewResult.columnHeaders();
  const char16_t* captions[] = {u"字段值", u"主表名", u"字段名", u"字段描述", u"记录顺序号"};
  ASSERT_EQ(columns.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(columns[k].text, captions[k]);
    EXPECT_EQ(columns[k].width, 1440);
  }
}

// Covers lists created for a system rather than the templates. Label editing is switched to
// automatic first, so the refusal has to come from the dialog's handling and not from the list's
// setting.
TEST_F(FrmSetDesignTest, LoadedListsCopyTheTemplateAndRefuseLabelEdits) {
  const int i = addSystem(u"T", u"表");
  for (ui::ListView* list : {&canChoose(i), &chose(i)}) {
    SCOPED_TRACE(text::toUtf8(list->name()));
    EXPECT_FALSE(list->visible());
    EXPECT_TRUE(list->multiSelect());
    fill(*list, {"A"});
    list->setLabelEdit(ui::LabelEdit::kAutomatic);  // even an automatic edit is refused
    EXPECT_FALSE(list->tryEditLabel(1));
  }
}

// One height of Picture1 and what the layout derives from it; `buttonTops` is ordered by the
// buttons' control index.
struct LayoutCase {
  const char* name;
  double pictureHeight;
  double frameHeight;
  double listHeight;
  double buttonTops[4];
};

// A frame is 30 lower than Picture1 and a list 285 lower than its frame: 3375 gives 3345 and 3060.
// The buttons form a block of 4 * 375 + 3 * 45 = 1635, centred in the height, so the first top is
// (3375 - 1635) / 2 = 870 and each next one is 420 further down. In the last case the list's
// 1685.5 becomes a whole 1686, while frames and buttons keep their fractions.
const LayoutCase kLayouts[] = {
    {"design", 3675, 3645, 3360, {1020, 1440, 1860, 2280}},
    {"one tab row less room", 3375, 3345, 3060, {870, 1290, 1710, 2130}},
    {"odd height", 2001, 1971, 1686, {183, 603, 1023, 1443}},
    {"half twip", 2000.5, 1970.5, 1686, {182.75, 602.75, 1022.75, 1442.75}},
};

class FrmSetLayoutTest : public DialogTest, public ::testing::WithParamInterface<LayoutCase> {};

// Both systems are added before the resize, so the layout has to reach every loaded pair and the
// template at index 0, not just the pair on show.
TEST_P(FrmSetLayoutTest, ResizeOfPicture1LaysOutFramesButtonsAndEveryPair) {
  const LayoutCase& c = GetParam();
  const int first = addSystem(u"A", u"甲");
  const int second = addSystem(u"B", u"乙");
  dialog_->Picture1.setHeight(c.pictureHeight);

  // Exact comparison works here because the expected values are whole numbers or multiples of a
  // quarter, which a double holds without error.
  EXPECT_EQ(dialog_->Frame1(0)->height(), c.frameHeight);
  EXPECT_EQ(dialog_->Frame1(1)->height(), c.frameHeight);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(dialog_->cmdMoveItem(k)->top(), c.buttonTops[k]) << k;
    EXPECT_EQ(dialog_->cmdMoveItem(k)->left(), 2730) << k;
  }
  for (int i : {0, first, second}) {
    EXPECT_EQ(canChoose(i).height(), c.listHeight) << i;
    EXPECT_EQ(chose(i).height(), c.listHeight) << i;
    // Only the heights follow Picture1; the lists' tops and widths must stay as designed.
    EXPECT_EQ(canChoose(i).top(), 210) << i;
    EXPECT_EQ(chose(i).width(), 2445) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, FrmSetLayoutTest, ::testing::ValuesIn(kLayouts), CaseName());

}  // namespace
}  // namespace pavex::fieldconfig::testing
