// The component's two windows on a real display: the field-selection dialog
// with two systems and the progress window during a search, grabbed to PNG
// files, their sizes checked against the design and every caption of the
// design found in their widget trees.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QWidget>
#include <functional>
#include <string>

#include "component/vorn_search.h"
#include "fieldconfig/testing/field_test_support.h"
#include "pavex/ui/desktop.h"
#include "pixel_scale.h"
#include "tab_strip_widget.h"
#include "testing/qt_test_support.h"
#include "window_title.h"

namespace pavex {
namespace {

using ui::qt::PixelScale;

class QuietEvents final : public component::VornSearchEvents {
 public:
  void LoadingFields(const std::u16string&, const std::u16string&) override {}
  void LoadFinishFields(const std::u16string&) override {}
  void LoadFinishSelectedFields(const std::u16string&) override {}
  void LoadingSelectedFields(const std::u16string&, const std::u16string&) override {}
  void StartSearchMainTable(const std::u16string&, const std::u16string&) override {}
  void SearchInfo(bool, const std::u16string&, const std::u16string&,
                  const std::u16string&) override {
    if (onValue) onValue();
  }
  std::function<void()> onValue;
};

// The texts a person sees in WINDOW: its title, frame titles, button and
// label texts, and the tabs' captions, of the widgets shown.
QSet<QString> Captions(QWidget& window) {
  QSet<QString> seen{window.windowTitle()};
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    if (auto* frame = qobject_cast<QGroupBox*>(w)) seen.insert(frame->title());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) seen.insert(button->text());
    if (auto* label = qobject_cast<QLabel*>(w)) seen.insert(label->text());
    if (auto* strip = dynamic_cast<ui::qt::TabStripWidget*>(w)) {
      for (const QString& caption : strip->captions()) seen.insert(caption);
    }
  }
  return seen;
}

QSet<QString> Texts(std::initializer_list<const char*> utf8) {
  QSet<QString> out;
  for (const char* text : utf8) out.insert(QString::fromUtf8(text));
  return out;
}

// Grabs WINDOW to FILE in the screenshot folder; returns the image's size.
QSize Grab(QWidget& window, const char* file) {
  QDir().mkpath(PAVEX_SCREENSHOT_DIR);
  const QPixmap picture = window.grab();
  EXPECT_TRUE(picture.save(QString(PAVEX_SCREENSHOT_DIR) + "/" + file)) << file;
  return picture.size() / picture.devicePixelRatio();
}

class WindowsScreenshot : public ::testing::Test {
 protected:
  WindowsScreenshot() {
    db.exec("TESK_DATA",
            "Create Table CONTRACT(CT00 Integer, TITLE Text, PARTY Text, AMOUNT Text, NOTE Text)");
    db.exec("TESK_DATA",
            "Insert Into CONTRACT Values (1, '北京办公楼租赁合同', '北京华信物业', '120000', ''),"
            " (2, '采购合同（服务器）', '上海云端科技', '860000', '加急')");
    db.exec("TESK_DATA", "Create Table DOCUMENT(DC00 Integer, SUBJECT Text, ISSUER Text)");
    db.exec("TESK_DATA", "Insert Into DOCUMENT Values (1, '关于合同管理的通知', '办公室')");
    db.addTable("CONTRACT", "CT00");
    db.addTable("DOCUMENT", "DC00");
    for (const auto& [column, text] : {std::pair{"TITLE", "合同名称"},
                                       {"PARTY", "对方单位"},
                                       {"AMOUNT", "合同金额"},
                                       {"NOTE", "备注"}}) {
      db.addColumn("CONTRACT", column, text);
    }
    db.addColumn("DOCUMENT", "SUBJECT", "主题");
    db.addColumn("DOCUMENT", "ISSUER", "发文单位");
    db.addStored(1, "CONTRACT", "TITLE", "合同名称");
    db.addStored(2, "CONTRACT", "PARTY", "对方单位");
    db.addStored(3, "DOCUMENT", "SUBJECT", "主题");
  }

  ui::qt::testing::TestWindows windows;
  fieldconfig::testing::TestDatabase db;
  QuietEvents events;
  PixelScale scale = PixelScale::ofPrimaryScreen();
};

TEST_F(WindowsScreenshot, TheDialogWithTwoSystemsAndTheProgressWindow) {
  component::TeskCLS_VornSearch search(events);
  ASSERT_TRUE(search.Init(db.hdbc()).isOk());
  std::int32_t result = -1;
  ASSERT_TRUE(search.AddChooseItem(u"CONTRACT", u"合同", &result).isOk());
  ASSERT_TRUE(search.AddChooseItem(u"DOCUMENT", u"公文", &result).isOk());
  ASSERT_EQ(result, 0);

  bool dialogSeen = false;
  windows.onIdle = [&](ui::Form& form) {
    QWidget* window = windows.qt().windowOf(form);
    ASSERT_NE(window, nullptr);
    dialogSeen = true;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Grab(*window, "frmSet.png"), QSize(scale.x(6345), scale.y(4440)));
    const QSet<QString> design = Texts({"检索项目设置", "可选项目", "已选项目", ">", "<", ">>",
                                        "<<", "保存(&S)", "取消(&C)", "合同", "公文"});
    EXPECT_TRUE(Captions(*window).contains(design)) << "captions missing";
    (void)form.requestClose();
  };
  ASSERT_TRUE(search.FieldsSet().isOk());
  EXPECT_TRUE(dialogSeen);

  bool progressSeen = false;
  events.onValue = [&] {
    if (progressSeen) return;
    progressSeen = true;
    const progress::FrmState* shown = search.progress();
    ASSERT_NE(shown, nullptr);
    QWidget* window = windows.qt().windowOf(*shown);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The design leaves the title empty; the window system holds it so too
    // (Qt on its own would put the program's name there).
    EXPECT_EQ(ui::qt::ShownWindowTitle(*window), QString());
    EXPECT_EQ(Grab(*window, "frmState.png"), QSize(scale.x(4365), scale.y(1275)));
    EXPECT_TRUE(Captions(*window).contains(Texts({"正在搜索，请等候......", "取消"})));
  };
  ASSERT_TRUE(search.SearchSystem(u"合同").isOk());
  EXPECT_TRUE(progressSeen);
}

}  // namespace
}  // namespace pavex
