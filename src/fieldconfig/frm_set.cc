// The design of the dialog and the layout of its lists' container.
#include "fieldconfig/frm_set.h"

#include <cassert>

#include "pavex/text/text.h"

namespace pavex::fieldconfig {
namespace {

const ui::Font kFormFont{u"宋体", 10.5, ui::Charset::kGb2312};
const ui::Font kFrameFont{u"宋体", 9.75, ui::Charset::kGb2312};
const ui::Font kControlFont{u"宋体", 9, ui::Charset::kGb2312};

// The button step and the room the block of move buttons leaves above and
// below itself.
constexpr double kButtonGap = 45;
constexpr double kButtonBlockMargin = 135;
// A frame is this much lower than the container, a list this much lower
// than its frame (the frame's caption and border).
constexpr double kFrameShortfall = 30;
constexpr double kListShortfall = 285;

constexpr const char16_t* kMoveCaptions[] = {u">", u"<", u">>", u"<<"};
constexpr double kMoveButtonTop = 960;
constexpr double kMoveButtonDesignStep = 420;

constexpr const char16_t* kResultColumns[] = {u"字段值", u"主表名", u"字段名", u"字段描述",
                                              u"记录顺序号"};

// Element `index` of a control array, loaded now as a further design
// element (the chosen-fields frame is one: the chosen lists sit in it).
template <class T>
T* designElement(ui::ControlArray<T>& array, int index) {
  // The load stays outside the assert, which a build with NDEBUG removes together with its
  // argument; s is then unused, hence the attribute.
  [[maybe_unused]] const Status s = array.load(index);
  assert(s.isOk());
  T* element = array(index);
  element->setVisible(true);
  return element;
}

// The settings every field list shares; the loaded elements copy them.
void designFieldList(ui::ListView& list, const ui::Rect& rect) {
  list.move(rect);
  // Lists start hidden; FieldsSet shows the selected system's pair after loading it.
  list.setVisible(false);
  list.setFont(kControlFont);
  list.setView(ui::ListViewStyle::kReport);
  list.setMultiSelect(true);
  list.setLabelEdit(ui::LabelEdit::kManual);
  list.setHideColumnHeaders(true);
  list.columnHeaders() = {ui::ColumnHeader{u"", 2500}};
}

}  // namespace

// Members are initialised in the order in which the class declares them, whatever the order here.
// Picture1 has to come before Frame1 and cmdMoveItem, and Frame1 before both list arrays, because
// each takes its container from the one before. Frame1(1) does not exist until the initialiser of
// lstChose loads it.
FrmSet::FrmSet()
    : ui::Form(u"frmSet"),
      tabItem(addControl<ui::TabStrip>(u"tabItem")),
      Picture1(addControl<ui::PictureBox>(u"Picture1")),
      Frame1(addControlArray<ui::Frame>(u"Frame1", &Picture1)),
      lstCanChoose(addControlArray<ui::ListView>(u"lstCanChoose", Frame1(0))),
      lstChose(addControlArray<ui::ListView>(u"lstChose", designElement(Frame1, 1))),
      cmdMoveItem(addControlArray<ui::CommandButton>(u"cmdMoveItem", &Picture1)),
      cmdSave(addControl<ui::CommandButton>(u"cmdSave")),
      cmdCancel(addControl<ui::CommandButton>(u"cmdCancel")),
      lstViewResult(addControl<ui::ListView>(u"lstViewResult")) {
  buildDesign();
}

FrmSet::~FrmSet() = default;

void FrmSet::buildDesign() {
  setCaption(kFrmSetCaption);
  setBorderStyle(ui::BorderStyle::kFixedDialog);
  setMinMaxButtons(false, false);
  setShowInTaskbar(false);
  setStartUpPosition(ui::StartUpPosition::kCenterScreen);
  setClientSize(6345, 4440);
  setFont(kFormFont);
  setIcon(u"frmSet.ico");

  tabItem.move({120, 90, 6135, 3825});
  tabItem.setFont(kFormFont);
  tabItem.onClick = [this](ui::TabStrip&) { tabItemClick(); };

  Picture1.move({180, 180, 5925, 3675});
  Picture1.setBorderStyle(ui::BorderStyle::kNone);
  Picture1.setFont(kFormFont);
  // Set after Picture1 has been moved: layoutPicture1 places the move buttons 1 to 3, which are
  // loaded only further down, so a resize that reached it earlier would find no such elements.
  Picture1.onResize = [this](ui::PictureBox&) { layoutPicture1(); };

  const std::u16string frameCaptions[] = {u"可选项目", u"已选项目"};
  const double frameLefts[] = {60, 3300};
  for (int k = 0; k < 2; ++k) {
    ui::Frame& frame = *Frame1(k);
    frame.move({frameLefts[k], 0, 2625, 3645});
    frame.setCaption(frameCaptions[k]);
    frame.setFont(kFrameFont);
  }

  // Element 0 of each list array is the template for the pairs loaded later, so its settings and
  // handlers have to be complete here.
  ui::ListView& canChoose = *lstCanChoose(0);
  designFieldList(canChoose, {90, 210, 2445, 3315});
  ui::ListView& chose = *lstChose(0);
  designFieldList(chose, {90, 210, 2445, 3345});
  for (ui::ListView* list : {&canChoose, &chose}) {
    list->onItemClick = [this](ui::ListView&, ui::ListItem&) { lngLastClick = clickTime(); };
    // Cancels a label edit that is started in spite of kManual, so the field's text stays as
    // loaded.
    list->onBeforeLabelEdit = [](ui::ListView&, int& cancel) { cancel = 1; };
  }
  canChoose.onDblClick = [this](ui::ListView&) { doubleClickMove(Move::kChosenToRight); };
  chose.onDblClick = [this](ui::ListView&) { doubleClickMove(Move::kChosenToLeft); };

  ui::CommandButton& firstMove = *cmdMoveItem(0);
  firstMove.move({2730, kMoveButtonTop, 525, 375});
  firstMove.setFont(kControlFont);
  firstMove.onClick = [this](ui::CommandButton& button) {
    // The button's index in the array is used as the Move value, so the order of the buttons and
    // of kMoveCaptions has to agree with that enumeration.
    moveItems(static_cast<Move>(button.index()));
  };
  for (int k = 0; k < 4; ++k) {
    // Buttons 1 to 3 are loaded after the first one has its size, font and click handler, and
    // differ only in top and caption. The tops are 960, 1380, 1800 and 2220.
    ui::CommandButton& button = k == 0 ? firstMove : *designElement(cmdMoveItem, k);
    button.setTop(kMoveButtonTop + k * kMoveButtonDesignStep);
    button.setCaption(kMoveCaptions[k]);
  }

  cmdSave.move({1800, 3960, 1065, 435});
  cmdSave.setCaption(u"保存(&S)");
  cmdSave.setFont(kControlFont);
  cmdSave.onClick = [this](ui::CommandButton&) { cmdSaveClick(); };
  cmdCancel.move({3510, 3960, 1065, 435});
  cmdCancel.setCaption(u"取消(&C)");
  cmdCancel.setFont(kControlFont);
  cmdCancel.onClick = [this](ui::CommandButton&) { cmdCancelClick(); };

  lstViewResult.move({330, 3300, 675, 375});
  lstViewResult.setVisible(false);
  lstViewResult.setFont(kFormFont);
  lstViewResult.setView(ui::ListViewStyle::kReport);
  lstViewResult.columnHeaders().clear();
  for (const char16_t* caption : kResultColumns) {
    lstViewResult.columnHeaders().push_back(ui::ColumnHeader{caption, 1440});
  }
}

// Fits the frames, the lists and the move buttons to the height of Picture1. A height of 3675
// gives frames of 3645 and lists of 3645 - 285 = 3360. With buttons 375 high the step is 420 and
// the first top is (3675 - 1500 - 135) / 2 = 1020, so the last button ends at 2655 and leaves 1020
// below it too. The 135 equals the three gaps of 45 between the buttons, which is what centres the
// block; change both constants together.
void FrmSet::layoutPicture1() {
  const double height = Picture1.scaleHeight();
  Frame1(0)->setHeight(height - kFrameShortfall);
  Frame1(1)->setHeight(height - kFrameShortfall);

  const auto listHeight =
      static_cast<double>(text::roundHalfEven(Frame1(0)->height() - kListShortfall));
  const double buttonHeight = cmdMoveItem(0)->height();
  const auto step = static_cast<double>(text::roundHalfEven(buttonHeight + kButtonGap));
  cmdMoveItem(0)->setTop((height - 4 * buttonHeight - kButtonBlockMargin) / 2);
  // Each top builds on the button before it, so the loop has to run upwards from the first button.
  for (int k = 1; k < 4; ++k) cmdMoveItem(k)->setTop(cmdMoveItem(k - 1)->top() + step);

  // Every pair, shown or not, and the templates.
  for (int i : lstCanChoose.indices()) {
    lstCanChoose(i)->setHeight(listHeight);
    // The indices come from the candidate array, so the partner in the chosen array is tested
    // before use.
    if (ui::ListView* chose = lstChose(i)) chose->setHeight(listHeight);
  }
}

// Positions count from 1, as the tabs do, while collectionListView counts from 0. A position out
// of range, an empty entry and a list that is no longer loaded all give null, so callers have one
// case to test.
ui::ListView* FrmSet::candidateListAt(int position) const {
  if (position < 1 || position > static_cast<int>(collectionListView.size())) return nullptr;
  ui::ListView* list = collectionListView[position - 1].get();
  return list && list->loaded() ? list : nullptr;
}

// Translates a tab's position into the index its lists have in the control arrays; the two can
// differ, so one must not be used for the other. Gives -1 when the position has no loaded list.
int FrmSet::controlIndexAt(int position) const {
  const ui::ListView* list = candidateListAt(position);
  return list ? list->index() : -1;
}

}  // namespace pavex::fieldconfig
