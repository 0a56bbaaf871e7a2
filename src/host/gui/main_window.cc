#include "host/gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "hostkit/db_connection.h"

namespace pavex::host::gui {
namespace {

// AddChooseItem's and remvoeChooseItem's results.
constexpr int kDone = 0;
constexpr int kAlreadyRegistered = 1;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString Text(const nlohmann::ordered_json& value) {
  return value.is_string() ? Text(value.get<std::string>()) : QString();
}

QString Label(const SystemChoice& system) {
  return Text(system.description) + " (" + Text(system.table) + ")";
}

// Every table of the catalog, by name, described by its ST02.
std::vector<SystemChoice> CatalogTables(DbConnection& db) {
  std::vector<SystemChoice> tables;
  std::vector<TextRow> rows;
  if (!db.use("TESK_SYS") || !db.query("Select ST01, ST02 From SMTN Order By ST01", 2, &rows)) {
    return tables;
  }
  for (const TextRow& row : rows) {
    if (!row[0].empty()) tables.push_back({row[0], row[1].empty() ? row[0] : row[1]});
  }
  return tables;
}

}  // namespace

MainWindow::MainWindow(DbConnection& db, const std::string& target)
    : db_(db),
      phrase_(new QLineEdit),
      search_(new QPushButton(QStringLiteral("&Search"))),
      narrow_(new QPushButton(QStringLiteral("&Narrow"))),
      fields_(new QPushButton(QStringLiteral("&Fields…"))),
      systems_(new QListWidget),
      available_(new QComboBox),
      add_(new QPushButton(QStringLiteral("&Add"))),
      remove_(new QPushButton(QStringLiteral("&Remove"))),
      table_(new QTableView),
      status_(new QLabel) {
  setWindowTitle(QStringLiteral("Pavex — ") + Text(target));
  phrase_->setPlaceholderText(QStringLiteral("Words to search for, separated by blanks"));
  narrow_->setToolTip(
      QStringLiteral("Keep only the records of these results that contain the phrase"));
  fields_->setToolTip(QStringLiteral("Choose which fields of each system are searched"));

  auto* phraseRow = new QHBoxLayout;
  phraseRow->addWidget(phrase_, 1);
  phraseRow->addWidget(search_);
  phraseRow->addWidget(narrow_);
  phraseRow->addWidget(fields_);

  auto* systemsBox = new QWidget;
  auto* systemsColumn = new QVBoxLayout(systemsBox);
  systemsColumn->setContentsMargins(0, 0, 0, 0);
  systemsColumn->addWidget(new QLabel(QStringLiteral("Systems searched")));
  systemsColumn->addWidget(systems_, 1);
  systemsColumn->addWidget(remove_);
  systemsColumn->addWidget(available_);
  systemsColumn->addWidget(add_);

  table_->setModel(&results_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 110);
  table_->setColumnWidth(1, 60);
  table_->setColumnWidth(2, 150);

  auto* split = new QSplitter;
  split->addWidget(systemsBox);
  split->addWidget(table_);
  split->setStretchFactor(1, 1);
  split->setSizes({230, 560});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(phraseRow);
  layout->addWidget(split, 1);
  layout->addWidget(status_);
  resize(860, 520);

  connect(search_, &QPushButton::clicked, this, [this] { run(Pass::kSearch); });
  connect(narrow_, &QPushButton::clicked, this, [this] { run(Pass::kNarrow); });
  connect(phrase_, &QLineEdit::returnPressed, this, [this] { run(Pass::kSearch); });
  connect(fields_, &QPushButton::clicked, this, [this] { openFields(); });
  connect(add_, &QPushButton::clicked, this, [this] { addSystem(); });
  connect(remove_, &QPushButton::clicked, this, [this] { removeSystem(); });
  connect(systems_, &QListWidget::currentRowChanged, this, [this] { setBusy(busy_); });
}

// The component goes before the connection it was given.
MainWindow::~MainWindow() { component_.reset(); }

bool MainWindow::start(std::string* error) {
  component_ = createComponent(*this, error);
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
      if (added.ok && added.value == kDone) registered_.push_back(system);
    }
  }
  showSystems();
  setBusy(false);
  status_->setText(QStringLiteral("Type a phrase and press Search."));
  return true;
}

void MainWindow::event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) {
  if (name == "StartSearchMainTable" && args.size() == 2) {
    results_.startSystem(Text(args[0]), Text(args[1]));
    showCounts();
  } else if (name == "SearchInfo" && args.size() == 4) {
    results_.addValue(args[0].is_boolean() && args[0].get<bool>(), Text(args[1]), Text(args[2]),
                      Text(args[3]));
    if (args[0].is_boolean() && args[0].get<bool>()) showCounts();
  }
}

void MainWindow::run(Pass pass) {
  if (busy_ || !component_) return;
  const std::string phrase = phrase_->text().toStdString();
  results_.clear();
  setBusy(true);
  status_->setText(QStringLiteral("Searching…"));
  // The search runs here, on this thread; the window stays live through the
  // component's processing of messages, and its progress window can stop it.
  const CallResult result =
      component_->call(pass == Pass::kSearch ? "SearchSystem" : "SearchInResult", {phrase});
  setBusy(false);
  showCounts();
  if (!result.ok) complain(Text(result.error));
  if (closeAfterSearch_) close();
}

void MainWindow::openFields() {
  if (busy_ || !component_) return;
  setBusy(true);
  const CallResult result = component_->call("FieldsSet", {});
  setBusy(false);
  if (!result.ok) complain(Text(result.error));
}

void MainWindow::addSystem() {
  const int pick = available_->currentIndex();
  if (busy_ || pick < 0) return;
  const SystemChoice system = catalog_[static_cast<std::size_t>(available_->currentData().toInt())];
  const CallResult result = component_->call("AddChooseItem", {system.table, system.description});
  if (!result.ok) return complain(Text(result.error));
  if (result.value == kDone) {
    registered_.push_back(system);
  } else if (result.value == kAlreadyRegistered) {
    complain(Label(system) + " is registered already.");
  } else {
    complain("There is no room for " + Label(system) + " among the systems in the dialog.");
  }
  showSystems();
}

void MainWindow::removeSystem() {
  const int row = systems_->currentRow();
  if (busy_ || row < 0 || row >= static_cast<int>(registered_.size())) return;
  const SystemChoice system = registered_[static_cast<std::size_t>(row)];
  const CallResult result = component_->call("remvoeChooseItem", {system.table});
  if (!result.ok) return complain(Text(result.error));
  registered_.erase(registered_.begin() + row);
  showSystems();
}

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
}

void MainWindow::showSystems() {
  systems_->clear();
  for (const SystemChoice& system : registered_) systems_->addItem(Label(system));
  available_->clear();
  for (std::size_t i = 0; i < catalog_.size(); ++i) {
    const bool taken = std::any_of(registered_.begin(), registered_.end(),
                                   [&](const auto& s) { return s.table == catalog_[i].table; });
    if (!taken) available_->addItem(Label(catalog_[i]), static_cast<int>(i));
  }
  setBusy(busy_);
}

void MainWindow::showCounts() {
  QStringList parts;
  for (const ResultsModel::SystemCount& count : results_.counts()) {
    parts.push_back(QStringLiteral("%1: %2 records, %3 values")
                        .arg(count.description)
                        .arg(count.records)
                        .arg(count.values));
  }
  status_->setText(parts.isEmpty() ? QStringLiteral("Nothing found.")
                                   : parts.join(QStringLiteral("   ·   ")));
}

void MainWindow::complain(const QString& what) {
  QMessageBox::warning(this, QStringLiteral("Pavex"), what);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    closeAfterSearch_ = true;
    (void)component_->call("cancelSearching", {});
    return;
  }
  event->accept();
  QApplication::quit();
}

}  // namespace pavex::host::gui
