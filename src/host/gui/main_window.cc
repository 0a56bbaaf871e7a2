/*
 * Runs phrase searches through a component on a database connection and shows the values found in
 * a table that can be narrowed, sorted, copied and exported. The constructor builds the widgets;
 * start() must then succeed before a search, because it creates and initialises the component and
 * registers the systems. run() drives a search or a narrowing: the component reports through
 * event(), which feeds results_, while a timer calls refresh() to update rows, counts and total.
 * busy_ marks a pass in progress, and setBusy() derives from it which controls can be used.
 * registered_ records which systems the component accepted.
 */
#include "host/gui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "host/gui/gui_settings.h"
#include "host/gui/record_view.h"
#include "host/gui/result_export.h"
#include "hostkit/db_connection.h"

namespace pavex::host::gui {
namespace {

// AddChooseItem's and remvoeChooseItem's results.
constexpr int kDone = 0;
// A value of AddChooseItem that is neither this nor kDone is shown by addSystem() as a lack of
// room.
constexpr int kAlreadyRegistered = 1;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString Label(const SystemChoice& system) {
  return Text(system.description) + " (" + Text(system.table) + ")";
}

// The view points into the string held by value, so it is good only while value lives and is
// unchanged. A JSON value of another type gives an empty view instead of an exception.
std::string_view Utf8(const nlohmann::ordered_json& value) {
  return value.is_string() ? std::string_view(value.get_ref<const std::string&>())
                           : std::string_view();
}

// Every table of the catalog, by name, described by its ST02.
std::vector<SystemChoice> CatalogTables(DbConnection& db) {
  // A failed use or query yields an empty list and no error: the window still opens, but has
  // nothing to offer under Add.
  std::vector<SystemChoice> tables;
  std::vector<TextRow> rows;
  if (!db.use("TESK_SYS") || !db.query("Select ST01, ST02 From SMTN Order By ST01", 2, &rows)) {
    return tables;
  }
  for (const TextRow& row : rows) {
    // A row without a table name is dropped, as nothing could be registered from it. One without a
    // description shows its table name twice, as in "T1 (T1)".
    if (!row[0].empty()) tables.push_back({row[0], row[1].empty() ? row[0] : row[1]});
  }
  return tables;
}

// The window's frame kept on the screen it is on, whatever size it had when
// it was last closed.
void KeepOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  // What the title bar and borders add around the contents. resize() sets the size of the contents
  // alone, so this is taken off the room first.
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  const QSize most = room.size() - frame;
  if (window.width() > most.width() || window.height() > most.height()) {
    window.resize(std::min(window.width(), most.width()), std::min(window.height(), most.height()));
  }
  // Read again after the resize, since the frame may just have shrunk.
  QRect placed = window.frameGeometry();
  if (!room.contains(placed)) {
    // QRect::right() is left + width - 1, hence the + 1. With a room from 0 to 999 and a frame 860
    // wide, the largest left edge is 999 - 860 + 1 = 140, so a window at 400 moves to 140. The
    // std::max matters when the frame stays wider than the room: std::clamp needs an upper bound
    // that is not below the lower one. The left edge then wins.
    placed.moveLeft(std::clamp(placed.left(), room.left(),
                               std::max(room.left(), room.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), room.top(),
                              std::max(room.top(), room.bottom() - placed.height() + 1)));
    window.move(placed.topLeft());
  }
}

}  // namespace

// The order here matters. The model is set before the column widths and before selectionModel() is
// connected, and buildMenus() runs before the connections because their handlers use copy_ and
// export_. The component does not exist yet; start() makes it.
MainWindow::MainWindow(DbConnection& db, const std::string& target)
    : db_(db),
      target_(QString::fromStdString(target)),
      phrase_(new QComboBox),
      search_(new QPushButton(tr("&Search"))),
      narrow_(new QPushButton(tr("&Narrow"))),
      fields_(new QPushButton(tr("&Fields…"))),
      systems_(new QListWidget),
      available_(new QComboBox),
      add_(new QPushButton(tr("&Add"))),
      remove_(new QPushButton(tr("&Remove"))),
      split_(new QSplitter),
      table_(new QTableView),
      total_(new ElidedLabel),
      counts_(new SystemCounts) {
  setWindowTitle(tr("Pavex — %1").arg(Text(ShownTarget(target))));
  phrase_->setObjectName(QStringLiteral("phrase"));
  phrase_->setEditable(true);
  // Return must not add the typed text to the list by itself: rememberPhrase() refills the list
  // from the settings after a pass.
  phrase_->setInsertPolicy(QComboBox::NoInsert);
  phrase_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  phrase_->setMinimumContentsLength(12);
  phrase_->addItems(GuiSettings::recentPhrases());
  // Adding items to an empty box selects the first one; -1 leaves the box empty so that the
  // placeholder shows.
  phrase_->setCurrentIndex(-1);
  // Completed in the box itself: a list popping up under it would take the
  // next click meant for a button.
  phrase_->completer()->setCompletionMode(QCompleter::InlineCompletion);
  phrase_->lineEdit()->setPlaceholderText(tr("Words to search for, separated by blanks"));
  phrase_->setToolTip(tr("The phrase: every word must occur in one field (Ctrl+F)"));
  search_->setObjectName(QStringLiteral("search"));
  narrow_->setObjectName(QStringLiteral("narrow"));
  fields_->setObjectName(QStringLiteral("fields"));
  search_->setDefault(true);
  narrow_->setToolTip(tr("Keep only the records of these results that contain the phrase"));
  fields_->setToolTip(tr("Choose which fields of each system are searched"));
  available_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  available_->setMinimumContentsLength(8);

  auto* phraseRow = new QHBoxLayout;
  phraseRow->addWidget(phrase_, 1);
  phraseRow->addWidget(search_);
  phraseRow->addWidget(narrow_);
  phraseRow->addWidget(fields_);

  auto* systemsBox = new QWidget;
  auto* systemsColumn = new QVBoxLayout(systemsBox);
  systemsColumn->setContentsMargins(0, 0, 0, 0);
  systemsColumn->addWidget(new QLabel(tr("Systems searched")));
  systemsColumn->addWidget(systems_, 1);
  systemsColumn->addWidget(remove_);
  systemsColumn->addWidget(available_);
  systemsColumn->addWidget(add_);

  table_->setObjectName(QStringLiteral("results"));
  table_->setModel(&results_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // With a fixed height the rows need not be measured by their contents, which matters when many
  // arrive during a search.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setSortIndicatorShown(true);
  table_->setColumnWidth(ResultsModel::kSystem, 110);
  table_->setColumnWidth(ResultsModel::kRecord, 60);
  table_->setColumnWidth(ResultsModel::kField, 150);

  split_->addWidget(systemsBox);
  split_->addWidget(table_);
  // Extra width goes to the table, while the systems column keeps its own.
  split_->setStretchFactor(1, 1);
  split_->setSizes({230, 560});

  total_->setObjectName(QStringLiteral("total"));
  counts_->setObjectName(QStringLiteral("counts"));

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(phraseRow);
  layout->addWidget(split_, 1);
  layout->addWidget(total_);
  setCentralWidget(central);
  statusBar()->addWidget(counts_, 1);
  buildMenus();

  resize(860, 520);
  // Geometry that is missing or cannot be read makes restoreGeometry() return false, and the
  // default size is set again.
  if (!restoreGeometry(GuiSettings::geometry())) resize(860, 520);
  // Comes after setSizes(), whose 230 and 560 stay in force when there is no saved state.
  split_->restoreState(GuiSettings::splitter());

  refreshTimer_.setInterval(kRefreshMs);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
  connect(search_, &QPushButton::clicked, this,
          [this] { run(Pass::kSearch, phrase_->currentText()); });
  connect(narrow_, &QPushButton::clicked, this,
          [this] { run(Pass::kNarrow, phrase_->currentText()); });
  connect(phrase_->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { run(Pass::kSearch, phrase_->currentText()); });
  connect(fields_, &QPushButton::clicked, this, [this] { openFields(); });
  connect(add_, &QPushButton::clicked, this, [this] { addSystem(); });
  connect(remove_, &QPushButton::clicked, this, [this] { removeSystem(); });
  // Passing busy_ unchanged has the buttons worked out anew, here for Remove, which needs a
  // current row.
  connect(systems_, &QListWidget::currentRowChanged, this, [this] { setBusy(busy_); });
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& i) { openRecord(i); });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { copy_->setEnabled(table_->selectionModel()->hasSelection()); });
}

// The component goes before the connection it was given.
MainWindow::~MainWindow() { component_.reset(); }

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  export_ = file->addAction(tr("&Export results…"), this, [this] { exportAsked(); });
  export_->setShortcut(tr("Ctrl+E"));
  file->addSeparator();
  QAction* closeWindow = file->addAction(tr("&Close window"), this, [this] { close(); });
  closeWindow->setShortcut(QKeySequence::Close);
  // Quit goes through close() too, so that closeEvent() can save the layout or, during a search,
  // put the closing off.
  QAction* quit = file->addAction(tr("&Quit"), this, [this] { close(); });
  quit->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  copy_ = edit->addAction(tr("&Copy"), this, [this] { copySelection(); });
  copy_->setShortcut(QKeySequence::Copy);
  copy_->setEnabled(false);
  QAction* selectAll = edit->addAction(tr("Select &all"), table_, &QTableView::selectAll);
  selectAll->setShortcut(QKeySequence::SelectAll);
  // Limits the shortcut to the table, so that in the phrase box the same keys still select the
  // text typed there.
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  QAction* open =
      edit->addAction(tr("&Open record"), this, [this] { openRecord(table_->currentIndex()); });
  open->setShortcut(tr("Ctrl+O"));
  // The table's own menu: what can be done with the rows under the pointer.
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  table_->addActions({open, copy_, selectAll, export_});
  QAction* find = edit->addAction(tr("&Find"), this, [this] {
    phrase_->setFocus(Qt::ShortcutFocusReason);
    phrase_->lineEdit()->selectAll();
  });
  find->setShortcut(QKeySequence::Find);
}

// Returns false with *error set when the component cannot be created or its Init fails. Trouble
// with the catalog or with a single system is not fatal: the window opens with fewer systems, or
// none, and Search stays disabled until one is registered.
bool MainWindow::start(std::string* error) {
  component_ = createComponent(*this, Activation::kOwnLibrary, error);
  if (!component_) return false;
  if (const CallResult init = component_->call("Init", {db_.handle()}); !init.ok) {
    *error = "Init failed: " + init.error;
    return false;
  }
  catalog_ = CatalogTables(db_);
  std::vector<SystemChoice> chosen;
  std::string unused;
  if (CatalogSystems(db_, &chosen, &unused)) {
    for (const SystemChoice& system : chosen) {
      const CallResult added =
          component_->call("AddChooseItem", {system.table, system.description});
      // A system the component did not accept is left out, so registered_ holds what it will
      // really search.
      if (added.ok && added.value == kDone) registered_.push_back(system);
    }
  }
  // A target that holds a password is not written to the settings file.
  if (ShownTarget(target_.toStdString()) == target_.toStdString()) {
    GuiSettings::setLastTarget(target_);
  }
  showSystems();
  setBusy(false);
  // A hint takes the place of the total in showTotal() until a run with a phrase clears it.
  hint_ = tr("Type a phrase and press Search.");
  showTotal();
  KeepOnScreen(*this);
  return true;
}

// Takes the component's events and ignores other names or argument counts. The views handed to
// results_ point into args and do not outlive it. New rows are not pushed to the table here:
// refresh() and run() flush them, so a burst of hits does not redraw the window one by one.
void MainWindow::event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) {
  if (name == "SearchInfo" && args.size() == 4) {
    results_.addValue(args[0].is_boolean() && args[0].get<bool>(), Utf8(args[1]), Utf8(args[2]),
                      Utf8(args[3]));
  } else if (name == "StartSearchMainTable" && args.size() == 2) {
    results_.startSystem(Utf8(args[0]), Utf8(args[1]));
  }
}

bool MainWindow::search(const QString& phrase) { return run(Pass::kSearch, phrase); }

bool MainWindow::narrow(const QString& phrase) { return run(Pass::kNarrow, phrase); }

// Shared by Search and Narrow. The busy_ test keeps a second pass from starting inside the first,
// which is possible because messages are processed during the call. A blank phrase leaves the
// earlier results in place and shows a hint instead; false is returned for that, for a refused
// start and for a failed call.
bool MainWindow::run(Pass pass, QString phrase) {
  if (busy_ || !component_) return false;
  phrase = phrase.trimmed();
  if (phrase.isEmpty()) {
    hint_ = pass == Pass::kSearch ? tr("A search needs a phrase: type the words to look for.")
                                  : tr("Narrowing needs a phrase: type the words to keep.");
    showTotal();
    phrase_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  hint_.clear();
  stoppedByUs_ = false;
  // Rows must arrive in the order found. Sorting goes off before the indicator is cleared, so
  // clearing it does not trigger a sort, and with no column marked the old sort order is not taken
  // up when sorting comes back on below.
  table_->setSortingEnabled(false);
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Done for a narrowing too: the component is given just the phrase, not these rows, and reports
  // what it keeps as new events.
  results_.clear();
  counts_->setSystems({});
  setBusy(true);
  showTotal();
  refreshTimer_.start();
  // The search runs here, on this thread; the window stays live through the
  // component's processing of messages, which also runs the refresh timer,
  // and its progress window can stop it.
  const CallResult result = component_->call(
      pass == Pass::kSearch ? "SearchSystem" : "SearchInResult", {phrase.toStdString()});
  refreshTimer_.stop();
  // A narrowing keeps what the search it narrows left out.
  if (pass == Pass::kSearch) {
    // No outcome counts as nothing left incomplete.
    outcome_ = component_->lastSearchOutcome().value_or(std::vector<SystemOutcome>());
    phrases_.clear();
  }
  // A search for "red" and then a narrowing by "blue" leaves red, blue here, which showTotal()
  // joins as "red › blue".
  phrases_.push_back(phrase);
  results_.flush();  // before the buttons that depend on the rows are set
  // Before refresh(), which lists the incomplete systems, and shows the final total instead of
  // "Searching…", only when busy_ is false.
  setBusy(false);
  refresh();
  table_->setSortingEnabled(true);
  rememberPhrase(phrase);
  if (!result.ok) complain(Text(result.error));
  // closeEvent() turned down a close during the pass and left this flag. Now that busy_ is false
  // the close goes through.
  if (closeAfterSearch_) close();
  return result.ok;
}

// Rebuilds the count lines from scratch, so it can be called at any moment. During a pass outcome_
// may still describe the previous search and is not shown.
void MainWindow::refresh() {
  results_.flush();
  std::vector<SystemLine> lines;
  for (const ResultsModel::SystemCount& count : results_.counts()) {
    lines.push_back({count.description, count.table, count.records, count.values, {}});
  }
  if (!busy_) {
    // Each system the search did not take to its end says why; one it did
    // not reach has a line of its own.
    for (const SystemOutcome& system : outcome_) {
      if (system.complete()) continue;
      const QString table = Text(system.table);
      auto line = std::find_if(lines.begin(), lines.end(),
                               [&](const SystemLine& l) { return l.table == table; });
      // insert() may move the vector's contents, so the iterator it returns replaces the old one.
      // The new line has a description and table but no counts.
      if (line == lines.end()) line = lines.insert(lines.end(), {Text(system.description), table});
      line->incomplete = system.reason.empty() ? Text(system.end) : Text(system.reason);
    }
  }
  counts_->setSystems(lines);
  showTotal();
}

QString MainWindow::totalLine() const { return total_->fullText(); }

// Chooses one text in this order: the hint, the running total, then the final line with its
// phrases and a warning if the search was cut short.
void MainWindow::showTotal() {
  if (!hint_.isEmpty()) {
    total_->setFullText(hint_);
    total_->setToolTip(QString());
    return;
  }
  int records = 0;
  for (const ResultsModel::SystemCount& count : results_.counts()) records += count.records;
  const int systems = static_cast<int>(results_.counts().size());
  // Five values in three records of two systems read "5 value(s) in 3 record(s) of 2 system(s)"
  // when no translation is loaded.
  const QString total =
      tr("%1 in %2 of %3")
          .arg(tr("%n value(s)", nullptr, results_.valueCount()),
               tr("%n record(s)", nullptr, records), tr("%n system(s)", nullptr, systems));
  if (busy_) {
    total_->setFullText(tr("Searching…  %1").arg(total));
    return;
  }
  QString line = total;
  if (phrases_.size() > 1) {
    // Giving both texts to one arg() call replaces them in a single pass, so a phrase that itself
    // contains %2 is shown as typed.
    line = tr("Narrowed (%1): %2").arg(phrases_.join(QStringLiteral(" › ")), total);
  } else if (!phrases_.isEmpty()) {
    line = tr("%1: %2").arg(phrases_.front(), total);
  }
  const auto ended = [this](const char* end) {
    return std::any_of(outcome_.begin(), outcome_.end(),
                       [end](const SystemOutcome& s) { return s.end == end; });
  };
  const int incomplete = static_cast<int>(std::count_if(
      outcome_.begin(), outcome_.end(), [](const SystemOutcome& s) { return !s.complete(); }));
  // A stop takes precedence over the number of incomplete systems. Since outcome_ survives a
  // narrowing, narrowed results keep the warning of the search they came from.
  if (stoppedByUs_ || ended("stopped")) {
    line = tr("⚠ Stopped early — %1").arg(line);
  } else if (incomplete > 0) {
    line = tr("⚠ Incomplete in %n system(s) — %1", nullptr, incomplete).arg(line);
  }
  total_->setFullText(line);
  total_->setToolTip(line);
}

void MainWindow::rememberPhrase(const QString& phrase) {
  GuiSettings::addRecentPhrase(phrase);
  const QStringList recent = GuiSettings::recentPhrases();
  // Refilling the box would otherwise send change signals for texts nobody chose. clear() also
  // empties the edit field, so the phrase is put back afterwards.
  phrase_->blockSignals(true);
  phrase_->clear();
  phrase_->addItems(recent);
  phrase_->setEditText(phrase);
  phrase_->blockSignals(false);
}

void MainWindow::copySelection() {
  const QModelIndexList picked = table_->selectionModel()->selectedRows();
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(picked.size()));
  for (const QModelIndex& index : picked) rows.push_back(index.row());
  // The selection lists rows in the order they were picked; sorting copies them as they stand in
  // the table. Row 7 picked before row 2 still comes out as 2, 7.
  std::sort(rows.begin(), rows.end());
  // Leaves the clipboard as it was when nothing is selected.
  if (rows.empty()) return;
  QApplication::clipboard()->setText(SelectionText(results_, rows));
}

// The ending of the path decides the format: .csv in upper or lower case gives CSV, anything else
// JSON Lines.
bool MainWindow::exportTo(const QString& path) {
  const hitformats::HitFormat format = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                                           ? hitformats::HitFormat::kCsv
                                           : hitformats::HitFormat::kJsonLines;
  QString error;
  if (ExportResults(results_, format, path, &error)) return true;
  complain(tr("The results could not be written to %1: %2").arg(path, error));
  return false;
}

void MainWindow::exportAsked() {
  if (busy_) return;
  const QString csv = tr("CSV, for spreadsheets (*.csv)");
  const QString jsonl = tr("JSON Lines (*.jsonl)");
  QString filter = csv;
  QString path =
      QFileDialog::getSaveFileName(this, tr("Export the results"), QStringLiteral("results.csv"),
                                   csv + QStringLiteral(";;") + jsonl, &filter);
  if (path.isEmpty()) return;
  const QString suffix = filter == jsonl ? QStringLiteral(".jsonl") : QStringLiteral(".csv");
  // A known ending is kept even against the chosen filter: "hits.csv" is written as CSV with the
  // JSON Lines filter. Otherwise the filter's ending is added, so "hits" becomes "hits.jsonl" and
  // "hits.txt" with the CSV filter "hits.txt.csv".
  if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
      !path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive)) {
    path += suffix;
  }
  if (exportTo(path)) statusBar()->showMessage(tr("Exported to %1").arg(path), 5000);
}

void MainWindow::openRecord(const QModelIndex& index) {
  // The menu action passes the table's current index, which is invalid when there is none. The row
  // can be used on results_ directly because the table shows that model without a proxy.
  if (!index.isValid() || busy_) return;
  auto* view = new RecordView(results_, index.row(), this);
  view->setObjectName(QStringLiteral("record"));
  view->show();
}

void MainWindow::openFields() {
  if (busy_ || !component_) return;
  // Keeps searches and changes to the systems out while the component's call runs.
  setBusy(true);
  const CallResult result = component_->call("FieldsSet", {});
  setBusy(false);
  if (!result.ok) complain(Text(result.error));
}

void MainWindow::addSystem() {
  const int pick = available_->currentIndex();
  if (busy_ || pick < 0) return;
  // The box leaves out registered systems, so its row is not a catalog index; showSystems() stores
  // that index as the item's data. With A, B, C in the catalog and A registered, B is row 0 with
  // data 1.
  const SystemChoice system = catalog_[static_cast<std::size_t>(available_->currentData().toInt())];
  const CallResult result = component_->call("AddChooseItem", {system.table, system.description});
  if (!result.ok) return complain(Text(result.error));
  if (result.value == kDone) {
    registered_.push_back(system);
  } else if (result.value == kAlreadyRegistered) {
    complain(tr("%1 is registered already.").arg(Label(system)));
  } else {
    complain(tr("There is no room for %1 among the systems in the dialog.").arg(Label(system)));
  }
  showSystems();
}

void MainWindow::removeSystem() {
  const int row = systems_->currentRow();
  // Rows of the list match indexes of registered_, because showSystems() fills the one from the
  // other in order.
  if (busy_ || row < 0 || row >= static_cast<int>(registered_.size())) return;
  const SystemChoice system = registered_[static_cast<std::size_t>(row)];
  const CallResult result = component_->call("remvoeChooseItem", {system.table});
  if (!result.ok) return complain(Text(result.error));
  // Erased only after the call succeeded, so a failure leaves the system listed.
  registered_.erase(registered_.begin() + row);
  showSystems();
}

// Also called with an unchanged value to work the buttons out again. The loop sets the plain case,
// and the lines after it tighten it for buttons that need a current row, a registered system or
// rows. Pending rows must be flushed first, as rowCount() decides Narrow and Export.
void MainWindow::setBusy(bool busy) {
  busy_ = busy;
  for (QWidget* w : std::initializer_list<QWidget*>{phrase_, search_, narrow_, fields_, systems_,
                                                    available_, add_}) {
    w->setEnabled(!busy);
  }
  remove_->setEnabled(!busy && systems_->currentRow() >= 0);
  search_->setEnabled(!busy && !registered_.empty());
  fields_->setEnabled(!busy && !registered_.empty());
  narrow_->setEnabled(!busy && results_.rowCount() > 0);
  add_->setEnabled(!busy && available_->count() > 0);
  export_->setEnabled(!busy && results_.rowCount() > 0);
}

// Must follow any change to registered_ or catalog_, since both lists are drawn from them.
// Clearing the list drops its current row, so Remove waits for a new choice.
void MainWindow::showSystems() {
  systems_->clear();
  for (const SystemChoice& system : registered_) systems_->addItem(Label(system));
  available_->clear();
  for (std::size_t i = 0; i < catalog_.size(); ++i) {
    const bool taken = std::any_of(registered_.begin(), registered_.end(),
                                   [&](const auto& s) { return s.table == catalog_[i].table; });
    if (!taken) available_->addItem(Label(catalog_[i]), static_cast<int>(i));
  }
  // The number of systems on offer may have changed, and Add and Search depend on these lists.
  setBusy(busy_);
}

void MainWindow::complain(const QString& what) { QMessageBox::warning(this, tr("Pavex"), what); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // The search is still running further up the call stack, inside run(), so the window must
    // outlive this event. The component is asked to stop, and run() closes the window once its
    // call returns.
    event->ignore();
    closeAfterSearch_ = true;
    stoppedByUs_ = true;
    (void)component_->call("cancelSearching", {});
    return;
  }
  GuiSettings::setGeometry(saveGeometry());
  GuiSettings::setSplitter(split_->saveState());
  event->accept();
  // Ends the whole application, so an open record view does not keep it running.
  QApplication::quit();
}

}  // namespace pavex::host::gui
