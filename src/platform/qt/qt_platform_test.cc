/*
 * Checks the Qt platform on real widgets: forms are built in the model and shown, then the
 * geometry, text, flags and events of their widgets are compared with the model. Asking the
 * platform for a window or widget brings the renderer up to date first, so checks need no event
 * loop in between. Input is tried both ways: Qt events sent to a widget must end as messages
 * queued on the desktop, and messages posted there must come out as events on the widget or be
 * reported as dropped. A log shared by fixture and dialog records which model handlers ran, in
 * order.
 */
#include "pavex/ui_qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "control_widgets.h"
#include "font_mapping.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui/list_view.h"
#include "pavex/ui/tab_strip.h"
#include "pixel_scale.h"
#include "tab_strip_widget.h"
#include "testing/qt_test_support.h"
#include "testing/test_form.h"

namespace pavex::ui::qt {
namespace {

using ui::testing::TestForm;

// Counts the mouse and key events a widget gets.
class EventCounter final : public QObject {
 public:
  // Qt takes a destroyed filter off the widget it watches, so a counter may go before its widget,
  // as those declared after the dialog do.
  explicit EventCounter(QObject* watched) { watched->installEventFilter(this); }
  int presses = 0, doubleClicks = 0, keys = 0, closes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        ++presses;
        break;
      // Qt sends the second press of a double click as this type instead of MouseButtonPress, so
      // the two counts stay apart.
      case QEvent::MouseButtonDblClick:
        ++doubleClicks;
        break;
      case QEvent::KeyPress:
        ++keys;
        break;
      case QEvent::Close:
        ++closes;
        break;
      default:
        break;
    }
    // False lets the event go on to the widget; true would swallow it and the model would not hear
    // of the click.
    return false;
  }
};

// A small dialog: a frame with a label and a list, a tab strip, two
// buttons (one hidden), each recording what it took.
struct Dialog {
  // The handlers capture LOG by reference, so it must outlive the form. The frame is made before
  // the label and the list because both take its address as their container.
  explicit Dialog(std::vector<std::string>& log)
      : form(std::make_shared<TestForm>(u"frmTest")),
        tabs(form->addControl<TabStrip>(u"tabItem")),
        frame(form->addControl<Frame>(u"Frame1")),
        label(form->addControl<Label>(u"Label1", &frame)),
        list(form->addControl<ListView>(u"lstItems", &frame)),
        save(form->addControl<CommandButton>(u"cmdSave")),
        hidden(form->addControl<CommandButton>(u"cmdHidden")) {
    form->setCaption(u"检索项目设置");
    form->setBorderStyle(BorderStyle::kFixedDialog);
    form->setClientSize(6345, 4440);
    tabs.move({120, 90, 3000, 900});
    // Five captions need more than one row in 3000 twips, and several tests rely on that second
    // row. Failures are reported with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    for (const char16_t* caption : {u"合同", u"公文", u"会议", u"客户管理", u"人事档案"}) {
      EXPECT_TRUE(tabs.add(caption, caption).isOk());
    }
    frame.move({120, 1200, 3000, 3000});
    frame.setCaption(u"可选项目");
    label.move({90, 210, 1200, 210});
    label.setCaption(u"标签");
    list.move({90, 450, 2445, 2400});
    for (const char16_t* key : {u"A", u"B", u"C"}) EXPECT_TRUE(list.add(key, key).isOk());
    // Starts at 3960, well below the strip's bottom of 90 + 900 = 990, so the second row of tabs
    // pushes it down by one row height.
    save.move({3500, 3960, 1065, 435});
    save.setCaption(u"保存(&S)");
    hidden.move({3500, 3000, 1065, 435});
    hidden.setVisible(false);
    tabs.onClick = [&log](TabStrip& t) {
      log.push_back("tab " + std::to_string(t.selectedItem()->index()));
    };
    list.onItemClick = [&log](ListView&, ListItem& item) {
      log.push_back("item " + std::to_string(item.index()));
    };
    list.onDblClick = [&log](ListView&) { log.push_back("dblclick"); };
    // Setting cancel turns the edit down once it is logged, so no editor is left open for what a
    // test does next.
    list.onBeforeLabelEdit = [&log](ListView&, int& cancel) {
      log.push_back("edit");
      cancel = 1;
    };
    save.onClick = [&log](CommandButton&) { log.push_back("save"); };
    hidden.onClick = [&log](CommandButton&) { log.push_back("hidden"); };
    // Leaves its argument alone, so the unload it logs goes through.
    form->whenUnloading = [&log](int&) { log.push_back("unload"); };
  }
  // Unloads the form even when a failed ASSERT leaves the test early. A test may have unloaded it
  // already, so the result is ignored.
  ~Dialog() { (void)form->unload(); }

  // Stands first because members are made in this order and the references below are to controls
  // added to it.
  std::shared_ptr<TestForm> form;
  TabStrip& tabs;
  Frame& frame;
  Label& label;
  ListView& list;
  CommandButton& save;
  CommandButton& hidden;
};

// Members are made in the order they are declared, so the test windows exist before the desktop
// and the screen's scale are read, and they go last. A dialog is a local of the test body and is
// gone before any of them.
class QtPlatformTest : public ::testing::Test {
 protected:
  QWidget* widget(const Control& c) { return windows.qt().widgetOf(c); }
  QTreeWidget* tree(const ListView& l) { return static_cast<QTreeWidget*>(widget(l)); }
  QRect pixels(const Rect& twips) { return scale.rect(twips); }
  // Where a control below the dialog's tab strip stands on the window: lower
  // by the height of the strip's rows beyond the first.
  QRect belowTabs(const Dialog& dialog, Rect twips) {
    // Two rows add one row height and a single row adds nothing. It is added in twips before
    // scaling, as the renderer does, so that both round the same sum.
    twips.top += (dialog.tabs.rowCount() - 1) * TabStrip::kRowHeight;
    return scale.rect(twips);
  }
  // Gives each message an id of its own, so that a dropped id points to one message. The source
  // keeps its default, with which the platform performs the message on a widget instead of
  // delivering it straight to the model.
  InputMessage posted(InputAction action, std::u16string control, int position = 0) {
    InputMessage m;
    m.action = action;
    m.form = u"frmTest";
    m.control = std::move(control);
    m.position = position;
    m.id = ++lastId;
    return m;
  }
  // Queues M and lets the desktop take it, as the scripted host does.
  std::vector<std::string> take(const InputMessage& m) {
    // Cleared first, so that what comes back was caused by this message alone.
    log.clear();
    desktop.post(m);
    desktop.processPendingMessages();
    return log;
  }

  testing::TestWindows windows;
  Desktop& desktop = Desktop::current();
  PixelScale scale = PixelScale::ofPrimaryScreen();
  std::vector<std::string> log;
  std::uint64_t lastId = 0;
};

// The rows of a tab strip beyond its first make the window taller by their
// height: what fills the strip's page down to its bottom grows by it (and,
// within it, what reaches down to its bottom), what stands below moves down.
TEST_F(QtPlatformTest, TheWindowGrowsByTheTabRowsAndWhatFillsThePageWithIt) {
  auto form = std::make_shared<TestForm>(u"frmRows");
  auto& tabs = form->addControl<TabStrip>(u"tabItem");
  auto& page = form->addControl<PictureBox>(u"Picture1");
  auto& list = form->addControl<ListView>(u"lstItems", &page);
  auto& inPage = form->addControl<CommandButton>(u"cmdInPage", &page);
  auto& below = form->addControl<CommandButton>(u"cmdBelow");
  form->setClientSize(3300, 3000);
  // The strip ends at 90 + 2400 = 2490. The picture box ends at 800 + 1600 = 2400, near that
  // bottom, so it grows with the strip; the list ends at 1560 of the box's 1600 and grows with the
  // box. The button in the page ends at 200 + 375 = 575 and keeps its place, while the one at 2550
  // stands below the strip and moves.
  tabs.move({120, 90, 3000, 2400});
  for (const char16_t* caption : {u"合同", u"公文", u"会议", u"客户管理", u"人事档案"}) {
    ASSERT_TRUE(tabs.add(caption, caption).isOk());
  }
  ASSERT_EQ(tabs.rowCount(), 2);
  // Without a border the places of the children need no offset; in a bordered box the renderer
  // moves them in by the border.
  page.setBorderStyle(BorderStyle::kNone);
  page.move({180, 800, 2880, 1600});
  list.move({0, 0, 1500, 1560});
  inPage.move({1600, 200, 900, 375});
  below.move({1000, 2550, 1065, 375});
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  QWidget* window = windows.qt().windowOf(*form);
  ASSERT_NE(window, nullptr);
  const double row = TabStrip::kRowHeight;
  auto grown = [](Rect r, double by) {
    r.height += by;
    return r;
  };
  auto moved = [](Rect r, double by) {
    r.top += by;
    return r;
  };
  // The row is added before scaling; scaling the two heights apart could round to another pixel.
  EXPECT_EQ(window->size(), QSize(scale.x(3300), scale.y(3000 + row)));
  EXPECT_EQ(widget(tabs)->geometry(), pixels(grown(tabs.rect(), row)));
  EXPECT_EQ(widget(page)->geometry(), pixels(grown(page.rect(), row)));
  EXPECT_EQ(widget(list)->geometry(), pixels(grown(list.rect(), row)));
  EXPECT_EQ(widget(inPage)->geometry(), pixels(inPage.rect()));
  EXPECT_EQ(widget(below)->geometry(), pixels(moved(below.rect(), row)));
  // With one row the window has its design's size again.
  while (tabs.count() > 2) ASSERT_TRUE(tabs.remove(tabs.count()).isOk());
  // Two tabs fit in one row again. The windowOf call below runs the update that takes the extra
  // room back.
  ASSERT_EQ(tabs.rowCount(), 1);
  EXPECT_EQ(windows.qt().windowOf(*form)->size(), QSize(scale.x(3300), scale.y(3000)));
  EXPECT_EQ(widget(page)->geometry(), pixels(page.rect()));
  EXPECT_EQ(widget(below)->geometry(), pixels(below.rect()));
  (void)form->unload();
}

TEST_F(QtPlatformTest, FormsAndControlsStandAtTheirPixelPlaces) {
  Dialog dialog(log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  QWidget* window = windows.qt().windowOf(*dialog.form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The window is taller than the design by the tab strip's second row.
  ASSERT_EQ(dialog.tabs.rowCount(), 2);
  EXPECT_EQ(window->size(), QSize(scale.x(6345), scale.y(4440 + TabStrip::kRowHeight)));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("检索项目设置"));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::Dialog));
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) &&
               !dialog.form->maxButton());

  EXPECT_EQ(widget(dialog.save)->geometry(), belowTabs(dialog, dialog.save.rect()));
  EXPECT_EQ(static_cast<QPushButton*>(widget(dialog.save))->text(), QString::fromUtf8("保存(&S)"));
  EXPECT_EQ(static_cast<QGroupBox*>(widget(dialog.frame))->title(), QString::fromUtf8("可选项目"));
  // Inside its container, as the model places it.
  EXPECT_EQ(widget(dialog.label)->parentWidget(), widget(dialog.frame));
  // ... and clear of the frame's caption, whose font may be taller than the
  // design's: its top moves down below the caption, the rest stays.
  const QRect place = pixels(dialog.label.rect());
  const QRect shown = widget(dialog.label)->geometry();
  const int belowCaption = static_cast<FrameWidget*>(widget(dialog.frame))->belowCaption();
  EXPECT_GT(belowCaption, 0);
  // With the label at pixel 14 and a caption that ends at 18, the top is expected at 18; were the
  // caption to end at 10, it would stay at 14.
  EXPECT_EQ(shown.top(), std::max(place.top(), belowCaption));
  EXPECT_EQ(shown.left(), place.left());
  EXPECT_EQ(shown.right(), place.right());
  EXPECT_EQ(shown.bottom(), place.bottom());
  EXPECT_FALSE(widget(dialog.hidden)->isVisible());

  // Changes follow the model.
  auto labelText = [&] { return static_cast<QLabel*>(widget(dialog.label))->text(); };
  // These changes only mark the widgets as out of date; the widget() calls below run the update
  // that carries them over.
  dialog.label.setCaption(u"新标签");
  dialog.save.move({3000, 3900, 1200, 435});
  dialog.hidden.setVisible(true);
  dialog.hidden.setEnabled(false);
  EXPECT_EQ(labelText(), QString::fromUtf8("新标签"));
  EXPECT_EQ(widget(dialog.save)->geometry(), belowTabs(dialog, dialog.save.rect()));
  EXPECT_TRUE(widget(dialog.hidden)->isVisible());
  EXPECT_FALSE(widget(dialog.hidden)->isEnabled());
  // What changes out of sight is shown when it comes into sight.
  dialog.frame.setVisible(false);
  // Set while the frame is hidden, so the renderer only notes the contents as stale. Showing the
  // frame again makes it catch up on the label.
  dialog.label.setCaption(u"又一个标签");
  EXPECT_FALSE(widget(dialog.label)->isVisible());
  dialog.frame.setVisible(true);
  EXPECT_TRUE(widget(dialog.label)->isVisible());
  EXPECT_EQ(labelText(), QString::fromUtf8("又一个标签"));

  // Hiding keeps the window, so windowOf still finds it; unloading retires it, and the answer is
  // then null.
  dialog.form->hide();
  EXPECT_FALSE(windows.qt().windowOf(*dialog.form)->isVisible());
  (void)dialog.form->unload();
  EXPECT_EQ(windows.qt().windowOf(*dialog.form), nullptr);
}

TEST_F(QtPlatformTest, ListViewShowsTheModelsItemsSelectionAndFocus) {
  Dialog dialog(log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  dialog.list.item(1)->setSelected(true);
  // Item 1 stays selected beside item 3, which also takes the focus. The model counts items from 1
  // and Qt counts rows from 0, so these are rows 0 and 2.
  dialog.list.setSelectedItem(dialog.list.item(3));
  QTreeWidget* shown = tree(dialog.list);
  ASSERT_EQ(shown->topLevelItemCount(), 3);
  EXPECT_EQ(shown->topLevelItem(1)->text(0), "B");
  EXPECT_TRUE(shown->topLevelItem(0)->isSelected());
  EXPECT_FALSE(shown->topLevelItem(1)->isSelected());
  EXPECT_TRUE(shown->topLevelItem(2)->isSelected());
  EXPECT_EQ(shown->currentIndex().row(), 2);
  EXPECT_EQ(shown->selectionMode(), QAbstractItemView::ExtendedSelection);

  // Drops A and appends D, so the count stays at 3 and only the contents tell whether the widget
  // followed. D lands in row 2 and shows its text, not its key.
  ASSERT_TRUE(dialog.list.remove(1).isOk());
  ASSERT_TRUE(dialog.list.add(u"D", u"丁").isOk());
  shown = tree(dialog.list);
  ASSERT_EQ(shown->topLevelItemCount(), 3);
  EXPECT_EQ(shown->topLevelItem(2)->text(0), QString::fromUtf8("丁"));
  EXPECT_TRUE(shown->isHeaderHidden());
}

TEST_F(QtPlatformTest, TabsStandInTheRowsTheModelComputed) {
  Dialog dialog(log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  ASSERT_GT(dialog.tabs.rowCount(), 1);
  auto* strip = static_cast<TabStripWidget*>(widget(dialog.tabs));
  for (int p = 1; p <= dialog.tabs.count(); ++p) {
    const Tab& tab = *dialog.tabs.tab(p);
    // The model places a tab on the form and the widget places it within the strip, so the strip's
    // corner is taken off: a left of 120 becomes 0.
    const Rect inStrip{tab.left() - dialog.tabs.left(), tab.top() - dialog.tabs.top(), tab.width(),
                       tab.height()};
    EXPECT_EQ(strip->tabRect(p), pixels(inStrip)) << p;
  }
  EXPECT_EQ(strip->captions().join(","), QString::fromUtf8("合同,公文,会议,客户管理,人事档案"));
  // Positions run from 1 to 5, and one past either end gives an empty rectangle.
  EXPECT_TRUE(strip->tabRect(0).isEmpty());
  EXPECT_TRUE(strip->tabRect(6).isEmpty());
}

TEST_F(QtPlatformTest, APersonsInputIsQueuedAsTheModelsInput) {
  Dialog dialog(log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  QTreeWidget* shown = tree(dialog.list);
  // Row 1 is the model's item 2. The rectangle is in the viewport's coordinates, so the event is
  // sent to the viewport and not to the tree.
  const QPoint second = shown->visualItemRect(shown->topLevelItem(1)).center();
  QMouseEvent press(QEvent::MouseButtonPress, second, shown->viewport()->mapToGlobal(second),
                    Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  QCoreApplication::sendEvent(shown->viewport(), &press);
  ASSERT_EQ(desktop.pendingCount(), 1u);
  EXPECT_TRUE(log.empty());  // taken when the thread processes its messages
  // The press came from the window system, so the platform delivers it straight to the model.
  // Performing it on the widget would queue it once more.
  desktop.processPendingMessages();
  EXPECT_EQ(log, std::vector<std::string>{"item 2"});
  EXPECT_TRUE(dialog.list.item(2)->selected());
  EXPECT_TRUE(tree(dialog.list)->topLevelItem(1)->isSelected());

  // Accepting the event would let Qt close the window before the form had its say, so the window
  // must ignore it and only queue a message.
  QCloseEvent close;
  QCoreApplication::sendEvent(windows.qt().windowOf(*dialog.form), &close);
  EXPECT_FALSE(close.isAccepted());  // the form decides
  desktop.processPendingMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"item 2", "unload"}));
  EXPECT_TRUE(dialog.form->unloaded());
}

TEST_F(QtPlatformTest, QueuedInputIsPerformedOnTheRealWidgets) {
  Dialog dialog(log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  EventCounter onTabs(widget(dialog.tabs));
  // Mouse events of an item view arrive at its viewport and key events at the view itself, so the
  // list needs two counters.
  EventCounter onList(tree(dialog.list)->viewport());
  EventCounter onListKeys(tree(dialog.list));
  EventCounter onSave(widget(dialog.save));
  using A = InputAction;
  using Log = std::vector<std::string>;
  struct Row {
    const char* name;
    InputMessage in;
    Log out;
    int* events;
  } rows[] = {
      {"tab", posted(A::kClick, u"tabItem", 2), Log{"tab 2"}, &onTabs.presses},
      {"item", posted(A::kItemClick, u"lstItems", 3), Log{"item 3"}, &onList.presses},
      {"double click", posted(A::kDoubleClick, u"lstItems"), Log{"dblclick"}, &onList.doubleClicks},
      {"label edit", posted(A::kEditLabel, u"lstItems", 1), Log{"edit"}, &onListKeys.keys},
      {"button", posted(A::kClick, u"cmdSave"), Log{"save"}, &onSave.presses},
  };
  for (const auto& row : rows) {
    // The counters run on across the rows, so a row is judged by the difference. Exactly one more
    // event shows that the handler ran through the widget and not around it.
    const int before = *row.events;
    EXPECT_EQ(take(row.in), row.out) << row.name;
    EXPECT_EQ(*row.events, before + 1) << row.name;
  }
  EXPECT_EQ(dialog.tabs.selectedItem()->index(), 2);
  EXPECT_TRUE(windows.droppedIds.empty());
}

TEST_F(QtPlatformTest, QueuedInputNoWidgetOnTheScreenCanTakeIsDropped) {
  Dialog dialog(log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  using A = InputAction;
  // The reasons for a drop, in order: a hidden button, tab 6 of 5, item 4 of 3, a label edit at
  // position 0, a plain click on a list view and a double click on a button.
  const InputMessage rows[] = {
      posted(A::kClick, u"cmdHidden"),       posted(A::kClick, u"tabItem", 6),
      posted(A::kItemClick, u"lstItems", 4), posted(A::kEditLabel, u"lstItems", 0),
      posted(A::kClick, u"lstItems"),        posted(A::kDoubleClick, u"cmdSave"),
  };
  for (const InputMessage& row : rows) {
    windows.droppedIds.clear();
    EXPECT_TRUE(take(row).empty()) << row.id;
    EXPECT_EQ(windows.droppedIds, std::vector<std::uint64_t>{row.id});
  }
  // A hidden form still has its window, yet a close posted to it is dropped and no unload is
  // logged.
  dialog.form->hide();
  const InputMessage close = posted(A::kClose, u"");
  windows.droppedIds.clear();
  EXPECT_TRUE(take(close).empty());
  EXPECT_EQ(windows.droppedIds, std::vector<std::uint64_t>{close.id});
}

TEST_F(QtPlatformTest, AModalFormsWindowIsModalWhileItsLoopRuns) {
  Dialog dialog(log);
  bool modal = false;
  // Runs inside show(), from the modal loop. Hiding the form ends that loop, so show() can return.
  // The window's state is kept in a variable because the window is hidden by the time the checks
  // run.
  windows.onIdle = [&](Form& form) {
    QWidget* window = windows.qt().windowOf(form);
    modal = window != nullptr && window->isVisible() &&
            window->windowModality() == Qt::ApplicationModal;
    form.hide();
  };
  ASSERT_TRUE(dialog.form->show(ShowMode::kModal).isOk());
  EXPECT_TRUE(modal);
  EXPECT_FALSE(windows.qt().windowOf(*dialog.form)->isVisible());
}

TEST_F(QtPlatformTest, ATopmostToolWindowStaysOnTop) {
  auto form = std::make_shared<TestForm>(u"frmState");
  form->setBorderStyle(BorderStyle::kFixedToolWindow);
  form->setClientSize(4365, 1275);
  ASSERT_TRUE(form->load().isOk());
  // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing, so the design's size still
  // holds below. The form was only loaded; SWP_SHOWWINDOW is what makes it visible.
  EXPECT_EQ(SetWindowPos(form->hwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW),
            1);
  QWidget* window = windows.qt().windowOf(*form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->size(), QSize(scale.x(4365), scale.y(1275)));
  (void)form->unload();
}

TEST(FontMapping, SongTiFallsBackToACjkFaceWithTheWidthsTheModelMeasures) {
  (void)testing::Application();
  HeadlessPlatform model;
  const PixelScale scale = PixelScale::ofPrimaryScreen();
  const struct Row {
    const char* name;
    Font font;
    std::u16string text;
  } rows[] = {
      {"ideographs at 9 pt", Font{u"宋体", 9, Charset::kGb2312}, u"合同管理"},
      {"mixed at 9 pt", Font{u"宋体", 9, Charset::kGb2312}, u"合同A1"},
      {"the progress label", Font{u"宋体", 10.5, Charset::kGb2312}, u"正在搜索，请等候......"},
  };
  for (const Row& row : rows) {
    const QFont font = ToQFont(row.font);
    const QString family = QFontInfo(font).family();
    // Asks about the face Qt settled on, not the name requested. A face without these characters
    // could still seem to draw them, since Qt borrows missing glyphs from other fonts.
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
        << row.name << ": " << family.toStdString();
    const double drawn = QFontMetricsF(font).horizontalAdvance(QString::fromStdU16String(row.text));
    // The model measures in twips and Qt draws in pixels, so the measure is scaled before the two
    // are compared. The tolerance is for the whole text, not for each character.
    const double measured = scale.x(model.textWidth(row.font, row.text));
    EXPECT_NEAR(drawn, measured, 1.5) << row.name << ": " << family.toStdString();
  }
}

}  // namespace
}  // namespace pavex::ui::qt
