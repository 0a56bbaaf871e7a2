/*
 * Takes small forms through load, show, hide and unload, and checks their recorded events, their
 * geometry and what reaches the recording platform. Modal tests prepare everything that will end
 * the loop, as queued clicks or an idle callback, before they call show(), because that call
 * returns only once the form is hidden or unloaded. Several tests also follow who owns the form,
 * since from load to unload the desktop keeps it alive by itself.
 */
#include "pavex/ui/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pavex/ui/desktop.h"
#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

using testing::TestForm;

class FormTest : public ::testing::Test {
 protected:
  // A form with a button that the test's input presses.
  std::shared_ptr<TestForm> makeForm(std::u16string name = u"frmTest") {
    // Has to come from std::make_shared, because load() refuses a form that no shared_ptr owns.
    auto form = std::make_shared<TestForm>(std::move(name));
    form->addControl<CommandButton>(u"cmdOk");
    return form;
  }
  CommandButton& button(TestForm& form) {
    // The cast relies on makeForm() having added cmdOk as a CommandButton, and the lookup result
    // is dereferenced unchecked, so pass only forms made there.
    return static_cast<CommandButton&>(*form.findControl(u"cmdOk"));
  }
  static InputMessage clickOn(const TestForm& form, std::uint64_t id = 0) {
    InputMessage m;
    m.action = InputAction::kClick;
    m.form = form.name();
    m.control = u"cmdOk";
    m.id = id;
    return m;
  }

  testing::PlatformScope scope;
  Desktop& desktop = Desktop::current();
};

// The client size stays at 4365 by 1275 while the style changes, so only the outer size moves: the
// tool window comes to 4455 by 1680.
TEST_F(FormTest, BorderAddsToTheClientSize) {
  struct Row {
    BorderStyle border;
    double width, height;
  } rows[] = {
      {BorderStyle::kNone, 0, 0},
      {BorderStyle::kFixedSingle, 90, 450},
      {BorderStyle::kSizable, 90, 450},
      {BorderStyle::kFixedDialog, 90, 450},
      {BorderStyle::kFixedToolWindow, 90, 405},
  };
  auto form = makeForm();
  form->setClientSize(4365, 1275);
  for (const auto& row : rows) {
    EXPECT_EQ(Form::borderWidth(row.border), row.width);
    EXPECT_EQ(Form::borderHeight(row.border), row.height);
    form->setBorderStyle(row.border);
    EXPECT_EQ(form->width(), 4365 + row.width);
    EXPECT_EQ(form->height(), 1275 + row.height);
  }
}

// The expected values follow from a screen of 28800 by 16200. For the field dialog, (28800 - 6435)
// / 2 is 11182.5 and (16200 - 4890) / 2 is 5655.
TEST_F(FormTest, LoadCentresOnTheScreenByTheOuterSize) {
  struct Row {
    const char* name;
    BorderStyle border;
    double clientWidth, clientHeight, left, top;
  } rows[] = {
      {"progress window", BorderStyle::kFixedToolWindow, 4365, 1275, 12172.5, 7260},
      {"field dialog", BorderStyle::kFixedDialog, 6345, 4440, 11182.5, 5655},
      {"no border", BorderStyle::kNone, 1000, 1000, 13900, 7600},
  };
  for (const auto& row : rows) {
    auto form = makeForm();
    form->setBorderStyle(row.border);
    form->setClientSize(row.clientWidth, row.clientHeight);
    form->setStartUpPosition(StartUpPosition::kCenterScreen);
    ASSERT_TRUE(form->load().isOk());
    EXPECT_EQ(form->left(), row.left) << row.name;
    EXPECT_EQ(form->top(), row.top) << row.name;
  }
  // Without the centring start-up position, load() keeps the left that was set.
  auto manual = makeForm();
  manual->setLeft(15);
  ASSERT_TRUE(manual->load().isOk());
  EXPECT_EQ(manual->left(), 15);
}

TEST_F(FormTest, LoadRunsOnceThenEveryPictureBoxResizes) {
  auto form = makeForm();
  auto& picture = form->addControl<PictureBox>(u"Picture1");
  // Captures the local by reference. A copied shared_ptr would be held by the form's own control,
  // and the form would then keep itself alive.
  picture.onResize = [&form](PictureBox&) { form->events.push_back("Resize"); };
  ASSERT_TRUE(form->load().isOk());
  ASSERT_TRUE(form->load().isOk());
  EXPECT_EQ(form->events, (std::vector<std::string>{"Load", "Resize"}));
  EXPECT_FALSE(form->visible());
}

TEST_F(FormTest, HandlesAreUniqueFromLoadToUnload) {
  auto a = makeForm();
  auto b = makeForm();
  EXPECT_EQ(a->hwnd(), 0);
  ASSERT_TRUE(a->load().isOk());
  ASSERT_TRUE(b->load().isOk());
  EXPECT_NE(a->hwnd(), 0);
  EXPECT_NE(a->hwnd(), b->hwnd());
  EXPECT_EQ(desktop.formByHandle(b->hwnd()), b.get());
  // Saved before the unload, after which hwnd() is 0 and the old value could no longer be looked
  // up.
  const std::int32_t old = a->hwnd();
  EXPECT_TRUE(a->unload());
  EXPECT_EQ(a->hwnd(), 0);
  EXPECT_EQ(desktop.formByHandle(old), nullptr);
}

TEST_F(FormTest, LoadedFormLivesWithoutItsCreator) {
  std::weak_ptr<TestForm> weak;
  {
    auto form = makeForm();
    ASSERT_TRUE(form->load().isOk());
    weak = form;
  }
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(desktop.openForms().back().get(), weak.lock().get());
  // The temporary from lock() holds the form until the statement ends. With the desktop's
  // reference dropped as well, the form is gone by the next line.
  EXPECT_TRUE(weak.lock()->unload());
  EXPECT_TRUE(weak.expired());
}

TEST_F(FormTest, UnloadCanBeCancelledAndIsNotReentrant) {
  auto form = makeForm();
  int cancel = 1;
  bool nested = true;
  // Runs for both attempts, first with cancel at 1 and then at 0, and each time asks for another
  // unload from inside. nested starts as true, so a final false shows that the inner call was
  // refused.
  form->whenUnloading = [&](int& c) {
    c = cancel;
    nested = form->unload();
  };
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  EXPECT_FALSE(form->unload());
  EXPECT_TRUE(form->loaded());
  EXPECT_TRUE(form->visible());
  cancel = 0;
  EXPECT_TRUE(form->requestClose());
  EXPECT_FALSE(nested);  // the request from inside changed nothing
  EXPECT_TRUE(form->unloaded());
  EXPECT_FALSE(form->visible());
  EXPECT_EQ(form->events, (std::vector<std::string>{"Load", "Activate", "Unload", "Unload"}));
  EXPECT_TRUE(form->unload());  // already unloaded: no further Unload
  EXPECT_EQ(form->events.size(), 4u);
}

TEST_F(FormTest, AnUnloadedFormCannotComeBack) {
  auto form = makeForm();
  ASSERT_TRUE(form->load().isOk());
  ASSERT_TRUE(form->unload());
  EXPECT_EQ(form->load().code(), ErrorCode::kInvalidOperation);
  EXPECT_EQ(form->show(ShowMode::kModeless).code(), ErrorCode::kInvalidOperation);
  EXPECT_EQ(form->show(ShowMode::kModal).code(), ErrorCode::kInvalidOperation);

  auto quitter = makeForm();
  // Here load() itself still returns ok; show() finds the form no longer loaded and turns that
  // into the error.
  quitter->whenLoaded = [&quitter] { (void)quitter->unload(); };
  EXPECT_EQ(quitter->show(ShowMode::kModeless).code(), ErrorCode::kInvalidOperation);
}

// The second show finds the form visible and adds no event; the one after hide() does. Load
// appears once, since hiding keeps the form loaded.
TEST_F(FormTest, ActivateRunsWhenTheFormGoesFromHiddenToShown) {
  auto form = makeForm();
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  form->hide();
  ASSERT_TRUE(form->show(ShowMode::kModeless).isOk());
  EXPECT_EQ(form->events, (std::vector<std::string>{"Load", "Activate", "Activate"}));
}

TEST_F(FormTest, ModalLoopRunsQueuedInputUntilTheFormHides) {
  auto form = makeForm();
  std::vector<std::uint64_t> pressed;
  button(*form).onClick = [&](CommandButton&) {
    // Records the count of presses, not the message ids. The second press hides the form, and the
    // loop tests visibility before each dispatch, so the third click is left in the queue.
    pressed.push_back(pressed.size() + 1);
    EXPECT_TRUE(form->isModal());
    EXPECT_EQ(desktop.modalForm(), form.get());
    if (pressed.size() == 2) form->hide();
  };
  for (std::uint64_t id : {1, 2, 3}) desktop.post(clickOn(*form, id));
  ASSERT_TRUE(form->show(ShowMode::kModal).isOk());
  EXPECT_EQ(pressed, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(desktop.pendingCount(), 1u);  // the third waits for the next loop
  EXPECT_EQ(scope.platform.idleCount, 0);
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(desktop.modalForm(), nullptr);
  EXPECT_TRUE(form->loaded());
}

TEST_F(FormTest, ModalLoopAsksThePlatformWhenTheQueueIsEmpty) {
  auto form = makeForm();
  int pressed = 0;
  button(*form).onClick = [&](CommandButton&) { ++pressed; };
  scope.platform.onIdle = [&](Form& idleForm) {
    EXPECT_EQ(&idleForm, form.get());
    // The count already includes the current call. The first idle posts a click, which the loop
    // takes next; the second finds the queue empty again and hides the form, or the loop would not
    // end.
    if (scope.platform.idleCount == 1) {
      desktop.post(clickOn(*form));  // a person acts
    } else {
      idleForm.hide();
    }
  };
  ASSERT_TRUE(form->show(ShowMode::kModal).isOk());
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(scope.platform.idleCount, 2);
}

TEST_F(FormTest, HeadlessIdlePressesTheCloseBox) {
  auto form = makeForm();
  // With no callback set, the platform's own idle closes the form; the queue is empty, so nothing
  // else would end this loop.
  scope.platform.onIdle = nullptr;  // the headless behaviour
  ASSERT_TRUE(form->show(ShowMode::kModal).isOk());
  EXPECT_TRUE(form->unloaded());
  EXPECT_EQ(form->events.back(), "Unload");
}

TEST_F(FormTest, ModalShowOfAModalFormIsRefused) {
  auto form = makeForm();
  Status nested;
  button(*form).onClick = [&](CommandButton&) {
    // Refused before anything else happens, so the outer loop is undisturbed. The hide() that
    // follows is what ends it.
    nested = form->show(ShowMode::kModal);
    form->hide();
  };
  desktop.post(clickOn(*form));
  ASSERT_TRUE(form->show(ShowMode::kModal).isOk());
  EXPECT_EQ(nested.code(), ErrorCode::kInvalidOperation);
}

TEST_F(FormTest, FormUnloadedAndReleasedInsideItsOwnLoop) {
  auto form = makeForm();
  std::weak_ptr<TestForm> weak = form;
  // Captures a raw pointer, because a shared_ptr held by the form's own button would keep the form
  // from being released.
  button(*form).onClick = [raw = form.get()](CommandButton&) { (void)raw->unload(); };
  ASSERT_TRUE(form->load().isOk());
  TestForm* raw = form.get();
  form.reset();  // only the desktop holds it now
  desktop.post(clickOn(*raw));
  // show() holds a reference of its own until it returns, so it can finish after the handler has
  // unloaded the form. From then on raw dangles and must not be used.
  ASSERT_TRUE(raw->show(ShowMode::kModal).isOk());
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(desktop.modalForm(), nullptr);
}

// The first click opens the inner dialog, whose loop drops message 7 and takes the inner click.
// That handler posts message 8 and hides its form, so 8 is left for the outer loop. The log holds
// three entries by then, so the outer handler goes to its else branch and hides the form.
TEST_F(FormTest, NestedModalFormsTakeInputInnermostFirst) {
  auto outer = makeForm(u"frmOuter");
  auto inner = makeForm(u"frmInner");
  std::vector<std::string> log;
  button(*outer).onClick = [&](CommandButton&) {
    log.push_back("outer");
    if (log.size() == 1) {
      desktop.post(clickOn(*outer, 7));  // dropped: the inner dialog is modal
      desktop.post(clickOn(*inner));
      (void)inner->show(ShowMode::kModal);
      log.push_back("inner closed");
    } else {
      outer->hide();
    }
  };
  button(*inner).onClick = [&](CommandButton&) {
    log.push_back("inner");
    desktop.post(clickOn(*outer, 8));  // taken by the outer loop once inner is gone
    inner->hide();
  };
  desktop.post(clickOn(*outer));
  ASSERT_TRUE(outer->show(ShowMode::kModal).isOk());
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "inner closed", "outer"}));
  EXPECT_EQ(scope.platform.droppedIds, std::vector<std::uint64_t>{7});
}

TEST_F(FormTest, AppearanceChangesAreReported) {
  auto form = makeForm();
  auto& changes = scope.platform.changedForms;
  // Discards whatever building the form may have reported. Of the five calls below, the repeated
  // caption changes nothing, which leaves four reports.
  changes.clear();
  form->setCaption(u"检索项目设置");
  form->setCaption(u"检索项目设置");
  form->setTopmost(true);
  form->setMinMaxButtons(false, false);
  form->setClientSize(6345, 4440);
  EXPECT_EQ(changes.size(), 4u);
}

}  // namespace
}  // namespace pavex::ui
