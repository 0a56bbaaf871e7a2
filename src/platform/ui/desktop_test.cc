/*
 * Posts input messages to the calling thread's desktop and checks two outcomes: the text that
 * control handlers append to a log, and the ids that the recording platform notes as dropped. Most
 * tests build a dialog on that desktop, show it, then send one message at a time and compare the
 * log. A form must be shown before it can take input, and the handlers write through references,
 * so a log has to outlive its dialog. Later tests turn to the queue itself: modal loops, nested
 * processing, platform callbacks and desktops on other threads.
 */
#include "pavex/ui/desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pavex/ui/list_view.h"
#include "pavex/ui/tab_strip.h"
#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

using testing::TestForm;

// A dialog like the field-selection one: a tab strip, a button array, a list
// view array in a frame, a single button, each recording what it took.
struct Dialog {
  // Builds the state that the tests count on: tab 1 selected, buttons 0 to 2 visible and 3 hidden,
  // and list 2 as the one visible list. The log is captured by reference and the tag by value,
  // because the tag is a local that ends with the constructor.
  explicit Dialog(std::u16string name, std::vector<std::string>& log)
      : form(std::make_shared<TestForm>(std::move(name))),
        tabs(form->addControl<TabStrip>(u"tabItem")),
        frame(form->addControl<Frame>(u"Frame1")),
        lists(form->addControlArray<ListView>(u"lstCanChoose", &frame)),
        moves(form->addControlArray<CommandButton>(u"cmdMoveItem")),
        save(form->addControl<CommandButton>(u"cmdSave")) {
    // Narrows the name character by character, which is enough for ASCII names: u"frmSet" becomes
    // "frmSet:". The tag tells apart the entries of dialogs that have different names.
    const std::string tag = std::string(form->name().begin(), form->name().end()) + ":";
    tabs.move({120, 90, 6135, 3825});
    EXPECT_TRUE(tabs.add(u"A", u"甲").isOk());
    EXPECT_TRUE(tabs.add(u"B", u"乙").isOk());
    tabs.onClick = [&log, tag](TabStrip& t) {
      log.push_back(tag + "tab " + std::to_string(t.selectedItem()->index()));
    };
    // Element 0 is there already. Elements 1 and 2 are made visible below, while 3 stays hidden so
    // that a test can address a loaded but hidden button.
    for (int i : {1, 2, 3}) EXPECT_TRUE(moves.load(i).isOk());
    moves.share(1)->setVisible(true);
    moves.share(2)->setVisible(true);
    moves(0)->onClick = [&log, tag](CommandButton& b) {
      log.push_back(tag + "move " + std::to_string(b.index()));
    };
    // These buttons were loaded before element 0 had a handler, so it is copied to them here. One
    // handler serves them all because it reads the index from the button it is passed.
    for (int i : moves.indices()) moves(i)->onClick = moves(0)->onClick;
    save.onClick = [&log, tag](CommandButton&) { log.push_back(tag + "save"); };
    // The list handlers are set on element 0 before elements 1 and 2 are loaded. The tests expect
    // list 2 to log through them, so moving the loads above these assignments would leave it
    // silent.
    lists(0)->setVisible(false);
    lists(0)->onItemClick = [&log, tag](ListView& l, ListItem& it) {
      log.push_back(tag + "item " + std::to_string(l.index()) + "/" + std::to_string(it.index()));
    };
    lists(0)->onDblClick = [&log, tag](ListView& l) {
      log.push_back(tag + "dblclick " + std::to_string(l.index()));
    };
    lists(0)->onBeforeLabelEdit = [&log, tag](ListView&, int& cancel) {
      log.push_back(tag + "edit");
      cancel = 1;
    };
    // Three items per loaded list make 1 to 3 the valid positions; a test uses 4 as a position
    // with no item.
    for (int i : {1, 2}) {
      EXPECT_TRUE(lists.load(i).isOk());
      for (const char16_t* k : {u"K1", u"K2", u"K3"}) EXPECT_TRUE(lists(i)->add(k, k).isOk());
    }
    lists(2)->setVisible(true);  // the pair of the tab shown now
  }

  // The handlers reach the test's log: the form goes with the dialog.
  ~Dialog() { (void)form->unload(); }

  // Has to stay the first member: members are initialized in declaration order, and the references
  // below are obtained by calling into this form. For the same reason frame comes before lists,
  // which takes its address.
  std::shared_ptr<TestForm> form;
  TabStrip& tabs;
  Frame& frame;
  ControlArray<ListView>& lists;
  ControlArray<CommandButton>& moves;
  CommandButton& save;
};

class DesktopTest : public ::testing::Test {
 protected:
  // Addresses u"frmSet"; a test that wants another form overwrites the field. A controlIndex of -1
  // names no array element and leaves the choice to the desktop. Ids count up from 1 within a
  // test, so droppedIds can tell which message was refused.
  InputMessage message(InputAction action, std::u16string control, int position = 0,
                       int controlIndex = -1) {
    InputMessage m;
    m.action = action;
    m.form = u"frmSet";
    m.control = std::move(control);
    m.position = position;
    m.controlIndex = controlIndex;
    m.id = ++lastId;
    return m;
  }
  // Posts the message and processes it; returns what the handlers logged.
  std::vector<std::string> take(const InputMessage& m) {
    // Starts from an empty log, so the result holds the entries of this call alone. A dialog that
    // was given another log adds nothing here, and such tests look at their own vectors instead.
    log.clear();
    desktop.post(m);
    desktop.processPendingMessages();
    return log;
  }
  // Item positions start at 1 and the vector at 0, so out[0] tells about item 1. With items 1 and
  // 3 of three selected the result is {true, false, true}.
  std::vector<bool> selection(ListView& list) {
    std::vector<bool> out;
    for (int p = 1; p <= list.count(); ++p) out.push_back(list.item(p)->selected());
    return out;
  }

  // Being the first member, it is destroyed after the others. Dialogs are locals of the test body
  // and go earlier still, so the change that their unload reports finds the recording platform in
  // place.
  testing::PlatformScope scope;
  // Belongs to the thread that builds the fixture; code inside a std::thread has to ask for its
  // own.
  Desktop& desktop = Desktop::current();
  std::vector<std::string> log;
  std::uint64_t lastId = 0;
};

// The rows run in order on one dialog. List messages without an index reach list 2, the only
// visible one, while a button message without an index goes to 0, the lowest of the visible 0, 1
// and 2.
TEST_F(DesktopTest, InputReachesControlsByNameAndIndex) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  using A = InputAction;
  using Log = std::vector<std::string>;
  struct Row {
    const char* name;
    InputMessage in;
    Log out;
  } rows[] = {
      {"tab at a position", message(A::kClick, u"tabItem", 2), Log{"frmSet:tab 2"}},
      {"button of an array", message(A::kClick, u"cmdMoveItem", 0, 2), Log{"frmSet:move 2"}},
      {"single button", message(A::kClick, u"cmdSave"), Log{"frmSet:save"}},
      {"item of the shown list", message(A::kItemClick, u"lstCanChoose", 3),
       Log{"frmSet:item 2/3"}},
      {"double click", message(A::kDoubleClick, u"lstCanChoose"), Log{"frmSet:dblclick 2"}},
      {"label edit", message(A::kEditLabel, u"lstCanChoose", 1), Log{"frmSet:edit"}},
      {"shown element lowest first", message(A::kClick, u"cmdMoveItem"), Log{"frmSet:move 0"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(take(row.in), row.out) << row.name;
  }
  // The first row selected tab 2 and no later row touches the strip, so the selection has to last
  // through the whole table.
  EXPECT_EQ(dialog.tabs.selectedItem()->index(), 2);
  EXPECT_TRUE(scope.platform.droppedIds.empty());
}

// A plain click replaces the selection, and a click with Control changes just the item it hits.
// Clicking 1 gives {1}, Control with 3 gives {1, 3}, and a plain click on 2 leaves {2}, which is
// then the selected item too.
TEST_F(DesktopTest, ItemClickWithControlTogglesTheSelection) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  ListView& list = *dialog.lists(2);
  (void)take(message(InputAction::kItemClick, u"lstCanChoose", 1));
  InputMessage ctrl = message(InputAction::kItemClick, u"lstCanChoose", 3);
  ctrl.modifier = KeyModifier::kControl;
  (void)take(ctrl);
  EXPECT_EQ(selection(list), (std::vector<bool>{true, false, true}));
  (void)take(message(InputAction::kItemClick, u"lstCanChoose", 2));
  EXPECT_EQ(selection(list), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(list.selectedItem(), list.item(2));
}

// Each row has to leave the log empty and put its own id, and no other, among the dropped ones.
// That list is cleared per row, so a failure points at the row that caused it.
TEST_F(DesktopTest, InputNothingCanTakeIsDroppedWithoutEffect) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  dialog.save.setEnabled(false);
  // The lists sit inside this frame, so disabling it shuts out input to list 2, although the list
  // itself stays enabled and visible.
  dialog.frame.setEnabled(false);
  using A = InputAction;
  struct Row {
    const char* name;
    InputMessage in;
  } rows[] = {
      {"no such form",
       [&] {
         // The lambda is called on the spot: it lets a row change a field that message() has no
         // parameter for.
         InputMessage m = message(A::kClick, u"cmdSave");
         m.form = u"frmOther";
         return m;
       }()},
      {"no such control", message(A::kClick, u"cmdNone")},
      {"hidden array element", message(A::kClick, u"cmdMoveItem", 0, 3)},
      {"unloaded array element", message(A::kClick, u"cmdMoveItem", 0, 9)},
      {"hidden template list", message(A::kItemClick, u"lstCanChoose", 1, 0)},
      {"disabled button", message(A::kClick, u"cmdSave")},
      {"disabled container", message(A::kItemClick, u"lstCanChoose", 1)},
      {"no tab there", message(A::kClick, u"tabItem", 3)},
      {"tab position 0", message(A::kClick, u"tabItem", 0)},
      {"wrong kind", message(A::kItemClick, u"tabItem", 1)},
      {"click on a list view", message(A::kClick, u"Frame1")},
      {"double click on a button", message(A::kDoubleClick, u"cmdSave")},
  };
  for (const auto& row : rows) {
    scope.platform.droppedIds.clear();
    EXPECT_TRUE(take(row.in).empty()) << row.name;
    EXPECT_EQ(scope.platform.droppedIds, std::vector<std::uint64_t>{row.in.id}) << row.name;
  }
  // A refused message must also leave no trace in the controls: the first tab is still selected
  // and no item of list 2 is.
  EXPECT_EQ(dialog.tabs.selectedItem()->index(), 1);
  EXPECT_EQ(selection(*dialog.lists(2)), (std::vector<bool>{false, false, false}));

  // With the frame enabled again, the only reason left to refuse the next message is its position,
  // 4 in a list of three items.
  dialog.frame.setEnabled(true);
  scope.platform.droppedIds.clear();
  InputMessage noItem = message(A::kEditLabel, u"lstCanChoose", 4);
  EXPECT_TRUE(take(noItem).empty());
  EXPECT_EQ(scope.platform.droppedIds, std::vector<std::uint64_t>{noItem.id});
}

TEST_F(DesktopTest, HiddenFormTakesNoInput) {
  Dialog dialog(u"frmSet", log);
  // Loading alone leaves the form invisible. That is enough to refuse both the click and the close
  // request, so the form is still loaded afterwards.
  ASSERT_TRUE(dialog.form->load().isOk());
  const InputMessage m = message(InputAction::kClick, u"cmdSave");
  EXPECT_TRUE(take(m).empty());
  const InputMessage close = message(InputAction::kClose, u"");
  EXPECT_TRUE(take(close).empty());
  EXPECT_TRUE(dialog.form->loaded());
  EXPECT_EQ(scope.platform.droppedIds, (std::vector<std::uint64_t>{m.id, close.id}));
}

// Two forms share a name and differ in their logs. The second, shown last, takes the first click;
// showing the first again brings it forward for the next; once that is hidden, input falls back to
// the second, whose log reaches two entries.
TEST_F(DesktopTest, MostRecentlyShownFormOfTheNameWins) {
  std::vector<std::string> older, newer;
  Dialog first(u"frmSet", older);
  Dialog second(u"frmSet", newer);
  ASSERT_TRUE(first.form->show(ShowMode::kModeless).isOk());
  ASSERT_TRUE(second.form->show(ShowMode::kModeless).isOk());
  (void)take(message(InputAction::kClick, u"cmdSave"));
  EXPECT_EQ(newer.size(), 1u);
  ASSERT_TRUE(first.form->show(ShowMode::kModeless).isOk());  // to the front again
  (void)take(message(InputAction::kClick, u"cmdSave"));
  EXPECT_EQ(older.size(), 1u);
  first.form->hide();
  (void)take(message(InputAction::kClick, u"cmdSave"));
  EXPECT_EQ(newer.size(), 2u);
}

TEST_F(DesktopTest, ModalFormBlocksInputForOthers) {
  std::vector<std::string> modalLog;
  Dialog modeless(u"frmState", log);
  Dialog modal(u"frmSet", modalLog);
  ASSERT_TRUE(modeless.form->show(ShowMode::kModeless).isOk());
  InputMessage blocked = message(InputAction::kClick, u"cmdSave");
  blocked.form = u"frmState";
  // The messages are queued ahead of the modal show, which does not return until the form is
  // hidden or unloaded. Its loop takes them in order: the click for the other form is dropped, the
  // save is logged, and the close ends the loop.
  desktop.post(blocked);
  desktop.post(message(InputAction::kClick, u"cmdSave"));
  desktop.post(message(InputAction::kClose, u""));
  ASSERT_TRUE(modal.form->show(ShowMode::kModal).isOk());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(modalLog, std::vector<std::string>{"frmSet:save"});
  EXPECT_TRUE(modal.form->unloaded());  // the close box
  EXPECT_EQ(scope.platform.droppedIds, std::vector<std::uint64_t>{blocked.id});
  // The close message ended the loop before the queue was found empty, so the platform was not
  // asked to idle.
  EXPECT_EQ(scope.platform.idleCount, 0);
}

TEST_F(DesktopTest, AWindowHandleAddressesOneWindowOfTheName) {
  std::vector<std::string> older, newer;
  Dialog first(u"frmSet", older);
  Dialog second(u"frmSet", newer);
  ASSERT_TRUE(first.form->show(ShowMode::kModeless).isOk());
  ASSERT_TRUE(second.form->show(ShowMode::kModeless).isOk());
  InputMessage toFirst = message(InputAction::kClick, u"cmdSave");
  // Read after show(), because a form has a nonzero handle only between load and unload. The
  // second form is in front by name, so a click that reaches the first proves that the handle
  // decided.
  toFirst.hwnd = first.form->hwnd();
  (void)take(toFirst);
  EXPECT_EQ(older.size(), 1u);
  EXPECT_TRUE(newer.empty());

  // Both copies keep the id of toFirst, so the expected list below holds the same id twice.
  InputMessage wrongName = toFirst;
  wrongName.form = u"frmState";
  InputMessage hidden = toFirst;
  first.form->hide();
  (void)take(wrongName);
  (void)take(hidden);
  EXPECT_EQ(older.size(), 1u);
  EXPECT_EQ(scope.platform.droppedIds, (std::vector<std::uint64_t>{wrongName.id, hidden.id}));
}

// Asks where a message would go without delivering it, hence the empty log and the empty list of
// drops at the end. Position 9 still names list 2, which has three items: the lookup settles the
// control, not the item. A hidden element gives the form with no control.
TEST_F(DesktopTest, InputTargetNamesWhatWouldTakeTheMessage) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  using A = InputAction;
  struct Row {
    const char* name;
    InputMessage in;
    bool form;
    Control* control;
  } rows[] = {
      {"button", message(A::kClick, u"cmdSave"), true, &dialog.save},
      {"shown element of an array", message(A::kItemClick, u"lstCanChoose", 9), true,
       dialog.lists(2)},
      {"close box: the form alone", message(A::kClose, u""), true, nullptr},
      {"hidden element", message(A::kClick, u"cmdMoveItem", 0, 3), true, nullptr},
      {"no such window",
       [&] {
         InputMessage m = message(A::kClick, u"cmdSave");
         m.form = u"frmOther";
         return m;
       }(),
       false, nullptr},
      {"wait", message(A::kWait, u""), false, nullptr},
  };
  for (const auto& row : rows) {
    const Desktop::InputTarget target = desktop.inputTarget(row.in);
    EXPECT_EQ(target.form, row.form ? dialog.form.get() : nullptr) << row.name;
    EXPECT_EQ(target.control.get(), row.control) << row.name;
  }
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(scope.platform.droppedIds.empty());
}

TEST_F(DesktopTest, ThePlatformTakesEveryQueuedMessage) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  // A backend that performs the click as a real one: it delivers a message
  // of its own in its place, at once.
  scope.platform.onTakeInput = [&](const InputMessage& m) {
    // The copy keeps the posted id but goes straight to deliver(), past the queue. So takenIds
    // lists that id once, for the queued message alone.
    InputMessage real = m;
    real.control = u"cmdMoveItem";
    real.controlIndex = 1;
    real.source = InputSource::kWindowSystem;
    EXPECT_TRUE(desktop.deliver(real));
  };
  const InputMessage posted = message(InputAction::kClick, u"cmdSave");
  EXPECT_EQ(take(posted), std::vector<std::string>{"frmSet:move 1"});
  EXPECT_EQ(scope.platform.takenIds, std::vector<std::uint64_t>{posted.id});

  scope.platform.onTakeInput = nullptr;  // the default: delivered as it is
  EXPECT_EQ(take(posted), std::vector<std::string>{"frmSet:save"});
  // Delivery reports false when no control takes the message, and the id is still noted as
  // dropped. Nothing earlier in this test was refused, so the count of 1 comes from this call.
  EXPECT_FALSE(desktop.deliver(message(InputAction::kClick, u"cmdNone")));
  EXPECT_EQ(scope.platform.droppedIds.size(), 1u);
}

TEST_F(DesktopTest, ShownOrderFollowsEveryShow) {
  std::vector<std::string> other;
  Dialog first(u"frmSet", log);
  Dialog second(u"frmState", other);
  // Zero stands for a form that has not been shown yet. After that only the comparison matters:
  // the larger number belongs to the form shown later.
  EXPECT_EQ(first.form->shownOrder(), 0u);
  ASSERT_TRUE(first.form->show(ShowMode::kModeless).isOk());
  ASSERT_TRUE(second.form->show(ShowMode::kModeless).isOk());
  EXPECT_GT(second.form->shownOrder(), first.form->shownOrder());
  ASSERT_TRUE(first.form->show(ShowMode::kModeless).isOk());  // already shown: to the front
  EXPECT_GT(first.form->shownOrder(), second.form->shownOrder());
}

TEST_F(DesktopTest, ProcessingTakesOnlyWhatWasQueuedAtItsStart) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  int saves = 0;
  // Replaces the logging handler. Each run posts another click, so a call that went on until the
  // queue was empty would not end.
  dialog.save.onClick = [&](CommandButton&) {
    ++saves;
    desktop.post(message(InputAction::kClick, u"cmdSave"));  // waits for the next call
    if (saves == 1) desktop.processPendingMessages();        // nested: takes the rest
  };
  scope.platform.onNativeEvents = [&] {
    // The counter already includes the current round. Posting in the first round alone keeps the
    // nested call from adding a message of its own and upsetting the numbers below.
    if (scope.platform.nativeEventRounds == 1)
      desktop.post(message(InputAction::kClick, u"cmdSave"));
  };
  desktop.post(message(InputAction::kClick, u"cmdSave"));
  desktop.post(message(InputAction::kClick, u"cmdSave"));
  desktop.processPendingMessages();
  // Outer: 3 queued at its start (one from the native events). The first
  // posts a fourth and nests, taking 2, 3 and 4, which post 5, 6 and 7.
  EXPECT_EQ(saves, 4);
  // Seven clicks were posted (two here, one from the native events, four from the handler) and
  // four were taken. The outer call does not take 5 and 6 in place of the 2 and 3 that the nested
  // call used up.
  EXPECT_EQ(desktop.pendingCount(), 3u);
  EXPECT_EQ(scope.platform.nativeEventRounds, 2);
}

TEST_F(DesktopTest, AnEmptyQueueStillLetsThePlatformDeliverItsEvents) {
  Dialog dialog(u"frmSet", log);
  ASSERT_TRUE(dialog.form->show(ShowMode::kModeless).isOk());
  int saves = 0;
  dialog.save.onClick = [&](CommandButton&) { ++saves; };
  // Posts in each round, and each call takes that click before it returns. The platform's events
  // therefore have to run before the call settles how many messages it will take.
  scope.platform.onNativeEvents = [&] { desktop.post(message(InputAction::kClick, u"cmdSave")); };
  desktop.processPendingMessages();
  desktop.processPendingMessages();
  EXPECT_EQ(scope.platform.nativeEventRounds, 2);
  EXPECT_EQ(saves, 2);
}

TEST_F(DesktopTest, TheHeadlessPlatformTakesQueuedMessages) {
  // Set back, and as a thread's desktop starts.
  InputMessage wait = message(InputAction::kWait, u"");
  wait.seconds = 0;
  desktop.setPlatform(nullptr);
  desktop.post(wait);
  desktop.processPendingMessages();
  EXPECT_EQ(desktop.pendingCount(), 0u);
  // Puts the recording platform back, since a null platform selected the headless one.
  desktop.setPlatform(&scope.platform);
  // Starts at 1, so the final 0 can only have been written by the thread. join() comes before the
  // read, which keeps the two threads from using the variable at once.
  std::size_t left = 1;
  std::thread([&] {
    Desktop& other = Desktop::current();
    other.post(wait);
    other.processPendingMessages();
    left = other.pendingCount();
  }).join();
  EXPECT_EQ(left, 0u);
}

// An empty queue makes dispatchOne() return false. Two waits of 2.5 seconds are then queued; one
// call moves the recorded clock on by 2.5 and leaves the other wait pending.
TEST_F(DesktopTest, DispatchOneTakesOneMessage) {
  EXPECT_FALSE(desktop.dispatchOne());
  InputMessage wait = message(InputAction::kWait, u"");
  wait.seconds = 2.5;
  desktop.post(wait);
  desktop.post(wait);
  const double before = scope.platform.clock;
  EXPECT_TRUE(desktop.dispatchOne());
  EXPECT_EQ(scope.platform.clock, before + 2.5);
  EXPECT_EQ(desktop.pendingCount(), 1u);
  // timer() is compared at float precision, so the expected double is narrowed first; otherwise
  // rounding could make equal times differ.
  EXPECT_EQ(desktop.timer(), static_cast<float>(before + 2.5));
}

TEST_F(DesktopTest, EachThreadHasItsOwnDesktop) {
  Desktop* other = nullptr;
  bool headless = false;
  std::thread([&] {
    other = &Desktop::current();
    // Worked out inside the thread, while its desktop is in use. After the join only the address
    // is compared, and it is not dereferenced.
    headless = dynamic_cast<HeadlessPlatform*>(&other->platform()) != nullptr;
  }).join();
  EXPECT_NE(other, &desktop);
  EXPECT_TRUE(headless);
  EXPECT_EQ(&desktop.platform(), &scope.platform);
}

}  // namespace
}  // namespace pavex::ui
