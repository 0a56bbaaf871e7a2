/*
 * Checks how control arrays load and unload their elements, and what the form, the containers and
 * the platform see of it. The fixture builds a list view array inside a frame and a button array
 * beside that frame, and gives element 0 of each a distinctive design. Tests then load further
 * elements from it and compare them with the design, or unload them and look for traces left
 * behind. A recording platform stands in for the screen, so that reports can be counted. The click
 * handlers write the index of the sender into a shared field, which shows which element raised the
 * event.
 */
#include "pavex/ui/control_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "pavex/ui/list_view.h"
#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

// Compares addresses, so an equal-looking control does not count.
bool holds(const std::vector<std::shared_ptr<Control>>& controls, const Control* c) {
  return std::any_of(controls.begin(), controls.end(),
                     [c](const std::shared_ptr<Control>& p) { return p.get() == c; });
}

// A frame in a picture box holding a list view array, and a button array.
class ControlArrayTest : public ::testing::Test {
 protected:
  ControlArrayTest()
      : picture(form->addControl<PictureBox>(u"Picture1")),
        frame(form->addControl<Frame>(u"Frame1", &picture)),
        lists(form->addControlArray<ListView>(u"lstCanChoose", &frame)),
        buttons(form->addControlArray<CommandButton>(u"cmdMoveItem", &picture)) {
    // The values differ from one another and are mostly unusual, so that a property that load
    // forgets to copy shows up in a comparison.
    ListView& design = *lists(0);
    design.move({90, 210, 2445, 3315});
    design.setFont(Font{u"宋体", 9, Charset::kGb2312});
    design.setVisible(false);
    design.setTag(u"template");
    design.setMultiSelect(false);
    design.setView(ListViewStyle::kList);
    design.columnHeaders().push_back({u"", 2500});
    design.onItemClick = [this](ListView& l, ListItem&) { clickedIndex = l.index(); };
    // A row that must stay behind: load copies the design but not the contents.
    EXPECT_TRUE(design.add(u"KEPT", u"only in the template").isOk());

    CommandButton& button = *buttons(0);
    button.move({2730, 960, 525, 375});
    button.setCaption(u">");
    button.setEnabled(false);
    button.onClick = [this](CommandButton& b) { clickedIndex = b.index(); };
  }

  // Members are built in this order and destroyed in reverse. The platform scope therefore
  // surrounds the form's whole life, and the form exists before the references below are bound to
  // its controls.
  testing::PlatformScope scope;
  std::shared_ptr<testing::TestForm> form = std::make_shared<testing::TestForm>();
  PictureBox& picture;
  Frame& frame;
  ControlArray<ListView>& lists;
  ControlArray<CommandButton>& buttons;
  // No element used here has the index -2, so a handler that did not run is told apart from one
  // that did.
  int clickedIndex = -2;
};

TEST_F(ControlArrayTest, LoadCopiesTheDesignOfElementZero) {
  ASSERT_TRUE(lists.load(1).isOk());
  ListView& design = *lists(0);
  ListView& loaded = *lists(1);
  EXPECT_EQ(loaded.index(), 1);
  EXPECT_EQ(loaded.name(), u"lstCanChoose");
  EXPECT_EQ(loaded.container(), &frame);
  EXPECT_EQ(loaded.rect(), design.rect());
  EXPECT_EQ(loaded.font(), design.font());
  EXPECT_FALSE(loaded.visible());
  // The design has the tag "template", so an empty one shows that tags are not copied.
  EXPECT_EQ(loaded.tag(), u"");
  EXPECT_EQ(loaded.count(), 0);  // no contents
  EXPECT_FALSE(loaded.multiSelect());
  EXPECT_EQ(loaded.view(), ListViewStyle::kList);
  ASSERT_EQ(loaded.columnHeaders().size(), 1u);
  EXPECT_EQ(loaded.columnHeaders()[0].width, 2500);
  EXPECT_TRUE(holds(frame.children(), &loaded));
  EXPECT_TRUE(holds(form->controls(), &loaded));
  EXPECT_EQ(form->findControl(u"lstCanChoose", 1), &loaded);
  EXPECT_EQ(form->findArray(u"lstCanChoose"), &lists);

  ASSERT_TRUE(loaded.add(u"A", u"").isOk());
  // The list was empty before the add above, so the new row is item 1.
  EXPECT_TRUE(loaded.clickItem(1, ListView::ClickSelection::kReplace));
  EXPECT_EQ(clickedIndex, 1);  // the handler is shared, the index tells them apart
}

TEST_F(ControlArrayTest, LoadCopiesCaptionEnabledAndHandlersOfButtons) {
  ASSERT_TRUE(buttons.load(2).isOk());
  CommandButton& loaded = *buttons(2);
  EXPECT_EQ(loaded.caption(), u">");
  EXPECT_FALSE(loaded.enabled());
  EXPECT_EQ(loaded.rect(), (Rect{2730, 960, 525, 375}));
  // Unlike the list view design, the fixture never hides the button design, so here it is load
  // itself that hides the element.
  EXPECT_FALSE(loaded.visible());
  // The button is disabled, yet click raises the event: it does not ask for the enabled state.
  loaded.click();
  EXPECT_EQ(clickedIndex, 2);
}

TEST_F(ControlArrayTest, LoadAndUnloadRefusals) {
  // Element 0 counts as loaded from the moment the array is made.
  EXPECT_EQ(lists.load(0).code(), ErrorCode::kAlreadyLoaded);
  ASSERT_TRUE(lists.load(1).isOk());
  EXPECT_EQ(lists.load(1).code(), ErrorCode::kAlreadyLoaded);
  EXPECT_EQ(lists.load(-1).code(), ErrorCode::kInvalidArgument);
  EXPECT_EQ(lists.unload(0).code(), ErrorCode::kInvalidOperation);
  EXPECT_EQ(lists.unload(2).code(), ErrorCode::kObjectNotLoaded);
  EXPECT_TRUE(lists.isLoaded(0));
  EXPECT_EQ(lists.count(), 2);
}

TEST_F(ControlArrayTest, LoadChangesCountLoadsAndUnloadsThatHappened) {
  // The form's content changes count them as well.
  const std::uint64_t start = lists.loadChanges();
  const std::uint64_t formStart = form->contentChanges();
  ASSERT_TRUE(lists.load(1).isOk());
  EXPECT_EQ(lists.loadChanges(), start + 1);
  (void)lists.load(1);    // refused
  (void)lists.unload(0);  // refused
  (void)lists.unload(5);  // refused
  // A property change is reported to the platform but is neither a load nor an unload, so both
  // counts must stand still.
  lists(1)->setTag(u"changed");
  EXPECT_EQ(lists.loadChanges(), start + 1);
  EXPECT_EQ(form->contentChanges(), formStart + 1);
  ASSERT_TRUE(lists.unload(1).isOk());
  EXPECT_EQ(lists.loadChanges(), start + 2);
  EXPECT_EQ(form->contentChanges(), formStart + 2);
}

TEST_F(ControlArrayTest, IndicesAscendWhateverTheLoadOrder) {
  // After these loads and the unload of 3, the indices 0, 1, 2 and 5 remain, which makes four with
  // the design.
  for (int i : {3, 1, 5, 2}) ASSERT_TRUE(lists.load(i).isOk());
  ASSERT_TRUE(lists.unload(3).isOk());
  EXPECT_EQ(lists.indices(), (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(lists.count(), 4);
  EXPECT_EQ(lists(3), nullptr);
  ASSERT_TRUE(lists.load(3).isOk());  // an unloaded index can be loaded again
  EXPECT_EQ(lists.indices(), (std::vector<int>{0, 1, 2, 3, 5}));
}

TEST_F(ControlArrayTest, UnloadedElementStaysValidForWhoSharesIt) {
  ASSERT_TRUE(lists.load(1).isOk());
  // A second owner, without which the unloaded element would be destroyed and could not be looked
  // at below.
  std::shared_ptr<ListView> kept = lists.share(1);
  ASSERT_TRUE(kept->add(u"A", u"").isOk());
  auto& changes = scope.platform.changedControls;
  // Drops the reports of the load and the add, so that what follows comes from unload alone.
  changes.clear();
  ASSERT_TRUE(lists.unload(1).isOk());
  EXPECT_FALSE(kept->loaded());
  EXPECT_FALSE(kept->shownOnForm());
  EXPECT_FALSE(lists.isLoaded(1));
  EXPECT_FALSE(holds(frame.children(), kept.get()));
  EXPECT_FALSE(holds(form->controls(), kept.get()));
  EXPECT_EQ(form->findControl(u"lstCanChoose", 1), nullptr);
  // Exactly one report, made after the element was marked unloaded.
  EXPECT_EQ(changes, std::vector<const Control*>{kept.get()});  // it left the screen

  changes.clear();
  // The setter still changes the rectangle, but changed stays silent for an unloaded control.
  kept->setWidth(10);  // still usable, no longer reported
  EXPECT_EQ(kept->count(), 1);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ControlArrayTest, ElementHoldingControlsIsNotUnloaded) {
  auto& frames = form->addControlArray<Frame>(u"Frame2", &picture);
  ASSERT_TRUE(frames.load(1).isOk());
  // The button names the loaded frame as its container, which makes it a child and blocks the
  // unload.
  form->addControl<CommandButton>(u"cmdInside", frames(1));
  EXPECT_EQ(frames.unload(1).code(), ErrorCode::kInvalidOperation);
  EXPECT_TRUE(frames.isLoaded(1));
}

}  // namespace
}  // namespace pavex::ui
