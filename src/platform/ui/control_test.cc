/*
 * Checks the properties shared by controls and what the simple kinds add to them. The fixture
 * nests a label in a frame in a picture box, so that one chain serves the tests of containers and
 * visibility. A recording platform collects each reported change, and the picture box's Resize
 * handler collects the sizes it sees. The form starts unloaded, which lets a test watch events
 * begin when it loads.
 */
#include "pavex/ui/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testing/recording_platform.h"
#include "testing/test_form.h"

namespace pavex::ui {
namespace {

class ControlTest : public ::testing::Test {
 protected:
  ControlTest()
      : picture(form->addControl<PictureBox>(u"Picture1")),
        frame(form->addControl<Frame>(u"Frame1", &picture)),
        label(form->addControl<Label>(u"Label1", &frame)) {
    // Records the inner height, which is 30 less than the outer one while the box has a border.
    picture.onResize = [this](PictureBox& p) { resizedTo.push_back(p.scaleHeight()); };
  }

  testing::PlatformScope scope;
  std::shared_ptr<testing::TestForm> form = std::make_shared<testing::TestForm>();
  PictureBox& picture;
  Frame& frame;
  Label& label;
  std::vector<double> resizedTo;
};

TEST_F(ControlTest, SettersReportOnlyChanges) {
  auto& changes = scope.platform.changedControls;
  changes.clear();
  label.setLeft(10);
  label.setLeft(10);
  label.setCaption(u"x");
  label.setCaption(u"x");
  label.setVisible(true);  // already
  label.setEnabled(false);
  label.setTag(u"t");
  label.move(label.rect());
  // Four reports: left, caption, enabled and tag. The repeated values, the visibility already set
  // and the move to the same rectangle add none.
  EXPECT_EQ(changes, (std::vector<const Control*>{&label, &label, &label, &label}));
}

TEST_F(ControlTest, ScaleSizeIsTheInnerSize) {
  struct Row {
    BorderStyle border;
    double scaleWidth, scaleHeight;
  } rows[] = {
      {BorderStyle::kNone, 5925, 3675},
      {BorderStyle::kFixedSingle, 5895, 3645},
  };
  picture.move({180, 180, 5925, 3675});
  for (const auto& row : rows) {
    picture.setBorderStyle(row.border);
    EXPECT_EQ(picture.scaleWidth(), row.scaleWidth);
    EXPECT_EQ(picture.scaleHeight(), row.scaleHeight);
  }
  // Built directly and not added to the form, to see the border a new picture box starts with.
  EXPECT_EQ(PictureBox(*form, nullptr, u"p", -1).borderStyle(), BorderStyle::kFixedSingle);
}

TEST_F(ControlTest, ResizeFollowsSizeChangesOfALoadedForm) {
  // Without a border the inner height equals the height set, so the expected values can be read
  // straight from the calls.
  picture.setBorderStyle(BorderStyle::kNone);
  picture.setHeight(3675);  // before load: no event
  EXPECT_TRUE(resizedTo.empty());
  ASSERT_TRUE(form->load().isOk());
  EXPECT_EQ(resizedTo, std::vector<double>{3675});  // the first layout
  picture.setTop(510);                              // a move alone is no resize
  picture.setHeight(3315);
  picture.setHeight(3315);
  picture.move({180, 510, 5925, 3000});
  // The move to top 510 and the repeated 3315 add nothing; the last move counts because its height
  // differs.
  EXPECT_EQ(resizedTo, (std::vector<double>{3675, 3315, 3000}));
}

TEST_F(ControlTest, AutoSizedLabelFollowsCaptionAndFont) {
  label.move({1230, 300, 100, 100});
  label.setFont(Font{u"宋体", 10.5, Charset::kGb2312});
  label.setCaption(u"正在搜索，请等候......");
  EXPECT_EQ(label.width(), 100);  // not autosized yet
  label.setAutoSize(true);
  // Eight full-width characters of 210 twips and six dots of half that give 1680 + 630 = 2310. The
  // height is 10.5 * 20 = 210.
  EXPECT_EQ(label.rect(), (Rect{1230, 300, 8 * 210 + 6 * 105, 210}));
  label.setCaption(u"ab");
  EXPECT_EQ(label.width(), 210);
  label.setFont(Font{u"宋体", 9.25, Charset::kGb2312});
  EXPECT_EQ(label.height(), 185);
  label.setFont(Font{u"宋体", 9.01, Charset::kGb2312});
  // 9.01 * 20 is 180.2, which goes up to 181, while 9.25 * 20 above is exactly 185.
  EXPECT_EQ(label.height(), 181);  // rounded up to a whole twip
}

TEST_F(ControlTest, ShownOnFormNeedsEveryContainerVisible) {
  EXPECT_TRUE(label.shownOnForm());
  picture.setVisible(false);
  EXPECT_FALSE(label.shownOnForm());
  // Hiding a container leaves the label's own flag alone, so it shows again once the container
  // does.
  EXPECT_TRUE(label.visible());
  picture.setVisible(true);
  frame.setVisible(false);
  EXPECT_FALSE(label.shownOnForm());
  EXPECT_TRUE(picture.shownOnForm());
}

TEST_F(ControlTest, ContainersListTheirChildrenInCreationOrder) {
  auto& second = form->addControl<Label>(u"Label2", &frame);
  ASSERT_EQ(frame.children().size(), 2u);
  EXPECT_EQ(frame.children()[0].get(), &label);
  EXPECT_EQ(frame.children()[1].get(), &second);
  // Only direct children are listed: the picture box has the frame, not the labels inside it. The
  // form's list below is flat and holds all four.
  EXPECT_EQ(picture.children().size(), 1u);
  EXPECT_EQ(form->controls().size(), 4u);
}

TEST_F(ControlTest, ImageCountsRepaints) {
  auto& image = form->addControl<Image>(u"Image1");
  image.refresh();
  image.refresh();
  EXPECT_EQ(image.refreshCount(), 2);
}

}  // namespace
}  // namespace pavex::ui
