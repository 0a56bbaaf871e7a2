// The desktop host on a real display under Xvfb, driven by real input sent
// through the X server (xdotool): a typed search, the hint of an empty
// phrase, sorting, copying, the record view, the export, the narrowing mark,
// the settings of a second start, many systems, the fields dialog and the
// Chinese interface. Screenshots of the main states go to the screenshot
// folder; what can be checked by geometry is checked: the window within the
// screen, captions wide enough for their text, lists clear of frame
// captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "bench/bench_target.h"
#include "hitformats/testing/hit_reader_test_util.h"
#include "host/gui/gui_language.h"
#include "host/gui/gui_settings.h"
#include "host/gui/main_window.h"
#include "host/gui/record_view.h"
#include "host/tools/init_db.h"
#include "hostkit/db_connection.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui_qt/qt_application.h"

namespace pavex::host::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Serves the event loop until DONE holds or MS milliseconds have passed.
bool SpinUntil(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Lets what is queued (input, paints) be handled.
void Settle(int ms = 150) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs xdotool with ARGS, serving the event loop meanwhile: its input
// reaches this process's windows through the X server as a person's would.
void Xdotool(const QStringList& args) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), args);
  ASSERT_TRUE(tool.waitForStarted()) << "xdotool is missing (scripts/setup qt installs it)";
  ASSERT_TRUE(SpinUntil([&] { return tool.state() == QProcess::NotRunning; }));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  Settle();
}

// The same started and left to run: for input to a modal loop that the
// caller is inside of.
void XdotoolLater(const QStringList& args) {
  QProcess::startDetached(QStringLiteral("xdotool"), args);
}

void Focus(QWidget& window) {
  Xdotool(
      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
}

void Keys(const QString& keys) { Xdotool({QStringLiteral("key"), keys}); }

void Type(const QString& text) {
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Clicks (COUNT times) the point AT of WIDGET, with MODIFIER keys held.
void Click(QWidget& widget, QPoint at, int count = 1, const QString& modifier = {}) {
  const QPoint global = widget.mapToGlobal(at);
  QStringList args{QStringLiteral("mousemove"), QString::number(global.x()),
                   QString::number(global.y())};
  if (!modifier.isEmpty()) args << QStringLiteral("keydown") << modifier;
  args << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(count)
       << QStringLiteral("1");
  if (!modifier.isEmpty()) args << QStringLiteral("keyup") << modifier;
  Xdotool(args);
}

QPoint CellCentre(QTableView& table, int row, int column) {
  table.scrollTo(table.model()->index(row, column));
  return table.visualRect(table.model()->index(row, column)).center();
}

// Grabs WIDGET to FILE in the screenshot folder.
void Grab(QWidget& widget, const QString& file) {
  QDir().mkpath(PAVEX_SCREENSHOT_DIR);
  EXPECT_TRUE(widget.grab().save(QString(PAVEX_SCREENSHOT_DIR) + "/" + file)) << file.toStdString();
}

// The window, frame included, lies within the screen's free room, and each
// button and label shown is wide enough for its text.
void ExpectLaidOut(QWidget& window) {
  const QRect room = window.screen()->availableGeometry();
  EXPECT_TRUE(room.contains(window.frameGeometry()))
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
    const QFontMetrics metrics = button->fontMetrics();
    const QString shown = QString(button->text()).remove(u'&');
    EXPECT_GE(button->width(), metrics.horizontalAdvance(shown) + 4) << shown.toStdString();
    EXPECT_GE(button->height(), metrics.height()) << shown.toStdString();
  }
  // A line of text is never cut by its label's edge (a long one is elided).
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().contains(u'\n')) {
      continue;
    }
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
  }
}

// The texts of the buttons, labels and frames shown in WINDOW.
QSet<QString> Captions(QWidget& window) {
  QSet<QString> seen;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    if (auto* frame = qobject_cast<QGroupBox*>(w)) seen.insert(frame->title());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) seen.insert(button->text());
    if (auto* label = qobject_cast<QLabel*>(w)) seen.insert(label->text());
  }
  return seen;
}

void ExpectCaptions(QWidget& window, std::initializer_list<const char*> utf8) {
  const QSet<QString> seen = Captions(window);
  for (const char* caption : utf8) EXPECT_TRUE(seen.contains(U(caption))) << caption;
}

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new QTemporaryDir;
    // The settings of these runs, apart from the user's.
    qputenv("XDG_CONFIG_HOME", (home_->path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_->path() + "/data").toUtf8());
    // The component registers itself in a store of this run's own.
    qputenv("PAVEX_REGISTRY", (home_->path() + "/registry").toUtf8());
    std::string error;
    application_ = ui::qt::QtApplication::start(&error).release();
    ASSERT_NE(application_, nullptr) << error;
    ui::Desktop::current().setPlatform(&application_->platform());
    demo_ = "sqlite:" + (home_->path() + "/demo").toStdString();
    ASSERT_EQ(InitDatabase(demo_, InitContents::kDemo, &error), InitOutcome::kCreated) << error;
    InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  static void TearDownTestSuite() {
    ui::Desktop::current().setPlatform(nullptr);
    delete application_;
    delete home_;
  }

  // A shown window on TARGET, focused.
  std::unique_ptr<MainWindow> Open(const std::string& target) {
    std::string error;
    db_ = DbConnection::open(target, DbAccess::kReadWrite, &error);
    EXPECT_TRUE(db_) << error;
    if (!db_) return nullptr;
    auto window = std::make_unique<MainWindow>(*db_, target);
    EXPECT_TRUE(window->start(&error)) << error;
    window->show();
    EXPECT_TRUE(SpinUntil([&] { return window->isVisible(); }));
    Settle();
    Focus(*window);
    return window;
  }

  // Types PHRASE into the phrase box as a person does (Ctrl+F, clearing
  // it, the words).
  // The X server hands the keys over in their own time, more so on a busy
  // machine: wait for the phrase box to have the focus before typing, and
  // for the words to have arrived. xdotool types a character that the
  // keyboard map lacks (every Chinese one) by remapping a key for it, and
  // under load the window may read the map before the change and drop or
  // mistake that key; then the phrase box is cleared and typed again, as a
  // person would correct a typo.
  void EnterPhrase(MainWindow& window, const QString& phrase) {
    const auto typed = [&] { return window.phraseBox()->currentText() == phrase; };
    for (int attempt = 0; attempt < 3 && !typed(); ++attempt) {
      Keys(QStringLiteral("ctrl+f"));
      EXPECT_TRUE(SpinUntil([&] { return window.phraseBox()->hasFocus(); }));
      Keys(QStringLiteral("ctrl+a"));
      Keys(QStringLiteral("BackSpace"));
      Type(phrase);
      SpinUntil(typed, 3000);
    }
    EXPECT_EQ(window.phraseBox()->currentText(), phrase);
  }

  // Types PHRASE and Enter, and waits for the search to end.
  void TypeSearch(MainWindow& window, const QString& phrase) {
    EnterPhrase(window, phrase);
    Keys(QStringLiteral("Return"));
    EXPECT_TRUE(SpinUntil([&] { return window.phraseBox()->isEnabled(); }));
    Settle();
  }

  // Every row of the window's results, as the export shape reads them back.
  static std::vector<hitformats::HitRow> Rows(const ResultsModel& model) {
    std::vector<hitformats::HitRow> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
      const ResultsModel::Hit hit = model.hit(r);
      rows.push_back({text::toUtf8(hit.system), text::toUtf8(hit.table), std::to_string(hit.record),
                      text::toUtf8(hit.field), text::toUtf8(hit.description),
                      text::toUtf8(hit.value)});
    }
    return rows;
  }

  static QTemporaryDir* home_;
  static ui::qt::QtApplication* application_;
  static std::string demo_;
  std::unique_ptr<DbConnection> db_;
};

QTemporaryDir* GuiTest::home_ = nullptr;
ui::qt::QtApplication* GuiTest::application_ = nullptr;
std::string GuiTest::demo_;

TEST_F(GuiTest, ATypedSearchFillsTheTableAndTheCountsWithinTheScreen) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  const QSize before = window->size();
  TypeSearch(*window, QStringLiteral("2024"));

  const ResultsModel& results = window->results();
  ASSERT_GT(results.rowCount(), 0);
  int values = 0, records = 0;
  for (const ResultsModel::SystemCount& count : results.counts()) {
    values += count.values;
    records += count.records;
  }
  EXPECT_EQ(values, results.rowCount());
  EXPECT_TRUE(window->totalLine().startsWith(QStringLiteral("2024: ")))
      << window->totalLine().toStdString();
  EXPECT_TRUE(window->totalLine().contains(QString::number(values) + " values"));
  EXPECT_TRUE(window->totalLine().contains(QString::number(records) + " records"));
  EXPECT_EQ(window->size(), before);
  ExpectLaidOut(*window);
  ExpectCaptions(*window,
                 {"&Search", "&Narrow", "&Fields…", "Systems searched", "&Remove", "&Add"});
  Grab(*window, QStringLiteral("gui-results.png"));
}

TEST_F(GuiTest, AnEmptyPhraseSaysThatAPhraseIsNeeded) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  Keys(QStringLiteral("ctrl+f"));
  Keys(QStringLiteral("BackSpace"));
  Keys(QStringLiteral("Return"));
  EXPECT_EQ(window->results().rowCount(), 0);
  EXPECT_EQ(window->totalLine(), U("A search needs a phrase: type the words to look for."));
  Grab(*window, QStringLiteral("gui-empty-phrase.png"));
}

TEST_F(GuiTest, AClickOnAColumnHeaderSortsByIt) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  TypeSearch(*window, QStringLiteral("2024"));
  QTableView& table = *window->table();
  QHeaderView& header = *table.horizontalHeader();
  const int x = header.sectionViewportPosition(ResultsModel::kValue) + 20;
  Click(*header.viewport(), QPoint(x, header.height() / 2));
  const ResultsModel& results = window->results();
  ASSERT_GT(results.rowCount(), 1);
  for (int r = 1; r < results.rowCount(); ++r) {
    ASSERT_LE(results.hit(r - 1).value, results.hit(r).value) << r;
  }
  Settle(QApplication::doubleClickInterval() + 100);  // a second click, not a double click
  Click(*header.viewport(), QPoint(x, header.height() / 2));
  EXPECT_GE(results.hit(0).value, results.hit(results.rowCount() - 1).value);

  // By record: the records of a system together, in their order.
  Settle(QApplication::doubleClickInterval() + 100);
  Click(*header.viewport(),
        QPoint(header.sectionViewportPosition(ResultsModel::kRecord) + 10, header.height() / 2));
  for (int r = 1; r < results.rowCount(); ++r) {
    const ResultsModel::Hit a = results.hit(r - 1), b = results.hit(r);
    ASSERT_TRUE(a.system < b.system || (a.system == b.system && a.record <= b.record)) << r;
  }
}

TEST_F(GuiTest, CtrlCCopiesTheSelectedRowsAsTabSeparatedLines) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  TypeSearch(*window, QStringLiteral("2024"));
  QTableView& table = *window->table();
  ASSERT_GE(window->results().rowCount(), 3);
  Click(*table.viewport(), CellCentre(table, 0, ResultsModel::kValue));
  Click(*table.viewport(), CellCentre(table, 2, ResultsModel::kValue), 1, QStringLiteral("shift"));
  Keys(QStringLiteral("ctrl+c"));

  QString expected;
  for (int r = 0; r < 3; ++r) {
    const ResultsModel::Hit hit = window->results().hit(r);
    const QString field =
        hit.description.empty() ? ToQString(hit.field) : ToQString(hit.description);
    expected +=
        QStringList{ToQString(hit.system), QString::number(hit.record), field, ToQString(hit.value)}
            .join(u'\t') +
        u'\n';
  }
  EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(GuiTest, ADoubleClickOpensTheWholeRecordAndCtrlWClosesIt) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  TypeSearch(*window, U("北京"));
  QTableView& table = *window->table();
  ASSERT_GT(window->results().rowCount(), 0);
  Click(*table.viewport(), CellCentre(table, 0, ResultsModel::kValue), 2);
  RecordView* view = nullptr;
  ASSERT_TRUE(SpinUntil([&] {
    view = window->findChild<RecordView*>();
    return view != nullptr && view->isVisible();
  }));
  Settle();
  auto* fields = view->findChild<QTableWidget*>(QStringLiteral("recordFields"));
  ASSERT_NE(fields, nullptr);
  const std::vector<int> rows = window->results().recordRows(0);
  ASSERT_EQ(fields->rowCount(), static_cast<int>(rows.size()));
  for (int r = 0; r < fields->rowCount(); ++r) {
    const ResultsModel::Hit hit = window->results().hit(rows[static_cast<std::size_t>(r)]);
    EXPECT_EQ(hit.record, window->results().hit(0).record);
    EXPECT_EQ(fields->item(r, 1)->text(), ToQString(hit.field));
    EXPECT_EQ(fields->item(r, 2)->text(), ToQString(hit.value));
  }
  ExpectLaidOut(*view);
  Grab(*view, QStringLiteral("gui-record.png"));
  QPointer<RecordView> alive(view);
  Focus(*view);
  Keys(QStringLiteral("ctrl+w"));
  EXPECT_TRUE(SpinUntil([&] { return alive.isNull(); }));
  EXPECT_TRUE(window->isVisible());

  // Enter on the current row opens it too.
  Focus(*window);
  table.setFocus();
  Keys(QStringLiteral("Return"));
  EXPECT_TRUE(SpinUntil([&] {
    RecordView* again = window->findChild<RecordView*>();
    return again != nullptr && again->isVisible();
  }));
}

TEST_F(GuiTest, CtrlQQuitsAndKeepsTheWindowsGeometry) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  window->resize(760, 480);
  Settle();
  Keys(QStringLiteral("ctrl+q"));
  EXPECT_TRUE(SpinUntil([&] { return !window->isVisible(); }));
  auto again = Open(demo_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size(), QSize(760, 480));
}

TEST_F(GuiTest, TheExportWritesEveryRowInTheSharedShapes) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  TypeSearch(*window, U("合同"));
  const std::vector<hitformats::HitRow> shown = Rows(window->results());
  ASSERT_FALSE(shown.empty());
  for (const auto& [suffix, format] : {std::pair{".csv", hitformats::HitFormat::kCsv},
                                       {".jsonl", hitformats::HitFormat::kJsonLines}}) {
    const QString path = home_->path() + "/export" + suffix;
    ASSERT_TRUE(window->exportTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<hitformats::HitRow> read;
    std::string error;
    ASSERT_TRUE(hitformats::ReadHits(format, std::string_view(bytes.constData(), bytes.size()),
                                     &read, &error))
        << suffix << ": " << error;
    EXPECT_EQ(read, shown) << suffix;
  }
}

TEST_F(GuiTest, ANarrowedResultSaysWhichPhrasesMadeIt) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  TypeSearch(*window, U("合同"));
  const int searched = window->results().rowCount();
  EnterPhrase(*window, U("北京"));
  QPushButton* narrow = window->findChild<QPushButton*>(QStringLiteral("narrow"));
  ASSERT_TRUE(narrow->isEnabled());
  Click(*narrow, narrow->rect().center());
  ASSERT_TRUE(SpinUntil([&] { return window->phraseBox()->isEnabled(); }));
  EXPECT_LE(window->results().rowCount(), searched);
  EXPECT_TRUE(window->totalLine().startsWith(U("Narrowed (合同 › 北京): ")))
      << window->totalLine().toStdString();
  Grab(*window, QStringLiteral("gui-narrowed.png"));
}

TEST_F(GuiTest, ASearchStoppedByTheProgressWindowsCancelIsMarked) {
  const std::string folder = (home_->path() + "/large").toStdString();
  std::string error;
  auto data = bench::BenchTarget::create("sqlite:" + folder, {4, 8000}, &error);
  ASSERT_TRUE(data) << error;
  auto window = Open("sqlite:" + folder);
  ASSERT_TRUE(window);
  // The search runs inside Enter; the progress window's cancel is clicked
  // from there (a timer of this window, run by the search's processing of
  // messages), as soon as the window is on the screen.
  bool clicked = false;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (clicked) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* cancel = top->findChild<QPushButton*>();
      if (!top->isVisible() || top == window.get() || cancel == nullptr ||
          cancel->text() != U("取消")) {
        continue;
      }
      clicked = true;
      // The click is queued for the run, which takes it once this returns:
      // however busy the machine, the search cannot end before it.
      const QPoint at = cancel->mapToGlobal(cancel->rect().center());
      Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
               QStringLiteral("click"), QStringLiteral("1")});
    }
  });
  look.start();
  TypeSearch(*window, U(bench::kBroadWord));
  look.stop();
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(window->totalLine().startsWith(U("⚠ Stopped early — ")))
      << window->totalLine().toStdString();
  auto* counts = window->findChild<SystemCounts*>(QStringLiteral("counts"));
  EXPECT_TRUE(counts->fullText().contains(U("⚠"))) << counts->fullText().toStdString();
  Grab(*window, QStringLiteral("gui-stopped.png"));
}

TEST_F(GuiTest, ASecondStartComesBackWithTheSizeTheDatabaseAndThePhrases) {
  {
    auto window = Open(demo_);
    ASSERT_TRUE(window);
    window->resize(700, 450);
    Settle();
    TypeSearch(*window, U("会议"));
    window->close();
  }
  EXPECT_EQ(GuiSettings::lastTarget().toStdString(), demo_);
  auto again = Open(demo_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size(), QSize(700, 450));
  ASSERT_GT(again->phraseBox()->count(), 0);
  EXPECT_EQ(again->phraseBox()->itemText(0), U("会议"));
  EXPECT_EQ(QFile::exists(home_->path() + "/config/pavex/gui.conf"), true);
}

TEST_F(GuiTest, APasswordIsNeitherShownNorRemembered) {
  std::string error;
  const std::string secret = "odbc:DRIVER={PostgreSQL Unicode};UID=pavex;PWD=hunter2;";
  auto db = DbConnection::open(demo_, DbAccess::kReadWrite, &error);
  ASSERT_TRUE(db) << error;
  GuiSettings::setLastTarget(QString::fromStdString(demo_));
  MainWindow window(*db, secret);
  ASSERT_TRUE(window.start(&error)) << error;
  EXPECT_FALSE(window.windowTitle().contains(QStringLiteral("hunter2")))
      << window.windowTitle().toStdString();
  EXPECT_EQ(GuiSettings::lastTarget().toStdString(), demo_);
}

TEST_F(GuiTest, SixteenSystemsKeepTheWindowOnTheScreen) {
  const std::string folder = (home_->path() + "/eight").toStdString();
  std::string error;
  auto data = bench::BenchTarget::create("sqlite:" + folder, {8, 40}, &error);
  ASSERT_TRUE(data) << error;
  auto window = Open("sqlite:" + folder);
  ASSERT_TRUE(window);
  const QSize before = window->size();
  TypeSearch(*window, U(bench::kBroadWord));
  // The eight systems and their twins.
  ASSERT_EQ(window->results().counts().size(), 16u);
  EXPECT_EQ(window->size(), before);
  ExpectLaidOut(*window);
  auto* counts = window->findChild<SystemCounts*>(QStringLiteral("counts"));
  ASSERT_NE(counts, nullptr);
  EXPECT_LE(counts->fontMetrics().horizontalAdvance(counts->text()), counts->width());
  for (const ResultsModel::SystemCount& count : window->results().counts()) {
    EXPECT_TRUE(counts->toolTip().contains(count.description)) << count.description.toStdString();
  }
  Grab(*window, QStringLiteral("gui-sixteen-systems.png"));
}

// Opens the fields dialog of WINDOW by a click on its button, runs LOOK on
// the dialog's window once it is on the screen, and closes it with the key
// CLOSE.
void LookAtTheFieldsDialog(MainWindow& window, const QString& close,
                           const std::function<void(QWidget&)>& look) {
  QWidget* seen = nullptr;
  bool looked = false;
  // The dialog runs modally inside the click; it is looked at from there.
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (looked) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == U("检索项目设置")) seen = top;
    }
    if (seen == nullptr) return;
    looked = true;
    Settle(300);
    look(*seen);
    XdotoolLater({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                  QString::number(seen->winId()), QStringLiteral("key"), close});
  });
  timer.start();
  Click(*window.findChild<QPushButton*>(QStringLiteral("fields")), QPoint(10, 10));
  timer.stop();
  ASSERT_TRUE(looked) << "the dialog was not seen";
  EXPECT_TRUE(SpinUntil([&] { return !seen->isVisible(); }));
}

// The lists shown in DIALOG stand below their frames' captions and scroll
// sideways only when an item is wider than the list; the lowest list's
// height.
int ExpectListsLaidOut(QWidget& dialog) {
  int height = 0;
  for (QGroupBox* frame : dialog.findChildren<QGroupBox*>()) {
    for (QTreeWidget* list : frame->findChildren<QTreeWidget*>()) {
      if (!list->isVisible()) continue;
      EXPECT_GE(list->geometry().top(), frame->fontMetrics().height())
          << frame->title().toStdString();
      EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << frame->title().toStdString();
      height = height == 0 ? list->height() : std::min(height, list->height());
    }
  }
  return height;
}

TEST_F(GuiTest, TheFieldsDialogShowsItsCaptionsWholeAndEscapeCancelsIt) {
  auto window = Open(demo_);
  ASSERT_TRUE(window);
  TypeSearch(*window, QStringLiteral("2024"));
  // In the middle of the screen, where the dialog appears too.
  const QRect screen = window->screen()->geometry();
  window->move(screen.center() - window->rect().center());
  Settle();
  LookAtTheFieldsDialog(*window, QStringLiteral("Escape"), [&](QWidget& dialog) {
    EXPECT_GT(ExpectListsLaidOut(dialog), 0);
    ExpectLaidOut(dialog);
    ExpectCaptions(dialog, {"可选项目", "已选项目", ">", "<", ">>", "<<", "保存(&S)", "取消(&C)"});
    Grab(dialog, QStringLiteral("gui-fields-dialog.png"));
    // The screen as a person sees it, the dialog over the main window.
    const QRect both = window->frameGeometry().united(dialog.frameGeometry());
    EXPECT_TRUE(window->screen()
                    ->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                    .save(QString(PAVEX_SCREENSHOT_DIR) + "/gui-with-fields-dialog.png"));
  });
}

// With more systems the tabs take more rows; the dialog grows by them, so
// that its lists keep at least the height they have with a few systems.
TEST_F(GuiTest, TheFieldsDialogOfMoreSystemsGrowsWithItsTabRows) {
  struct Row {
    int systems;
    const char* screenshot;
  };
  const Row rows[] = {{2, "gui-fields-dialog-four.png"},
                      {4, "gui-fields-dialog-eight.png"},
                      {8, "gui-fields-dialog-sixteen.png"}};
  std::vector<int> heights;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.screenshot);
    const std::string folder =
        (home_->path() + "/tabs" + QString::number(row.systems)).toStdString();
    std::string error;
    auto data = bench::BenchTarget::create("sqlite:" + folder, {row.systems, 5}, &error);
    ASSERT_TRUE(data) << error;
    auto window = Open("sqlite:" + folder);
    ASSERT_TRUE(window);
    // Ctrl+W closes it as it closes every window of the program.
    LookAtTheFieldsDialog(*window, QStringLiteral("ctrl+w"), [&](QWidget& dialog) {
      heights.push_back(ExpectListsLaidOut(dialog));
      EXPECT_GT(heights.back(), 0);
      ExpectLaidOut(dialog);
      Grab(dialog, QString::fromLatin1(row.screenshot));
    });
  }
  ASSERT_EQ(heights.size(), std::size(rows));
  EXPECT_GE(heights.back(), heights.front());
  std::cout << "list heights:";
  for (int h : heights) std::cout << " " << h;
  std::cout << "\n";
}

TEST_F(GuiTest, UnderAChineseLocaleTheHostSpeaksChinese) {
  InstallTranslations(QLocale(QLocale::Chinese, QLocale::China));
  {
    auto window = Open(demo_);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("search"))->text(), U("搜索(&S)"));
    TypeSearch(*window, U("合同"));
    EXPECT_TRUE(window->totalLine().contains(U("条记录"))) << window->totalLine().toStdString();
    ExpectLaidOut(*window);
    ExpectCaptions(*window, {"搜索(&S)", "在结果中搜索(&N)", "检索项目(&F)…", "搜索的系统"});
    Grab(*window, QStringLiteral("gui-chinese.png"));
  }
  for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
}

}  // namespace
}  // namespace pavex::host::gui
