// The desktop host's main window: a phrase (with the phrases searched last)
// with Search and Narrow, the field-selection dialog, the registered systems
// with add and remove, the results as they arrive, sortable, with a total,
// the counts per system and a mark when a result is incomplete or narrowed;
// copy, export, and a view of a whole record.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "host/client/component_client.h"
#include "host/gui/elided_label.h"
#include "host/gui/results_model.h"
#include "host/gui/system_counts.h"
#include "host/tools/catalog_systems.h"

class QSplitter;

namespace pavex::host {
class DbConnection;
}

namespace pavex::host::gui {

class MainWindow final : public QMainWindow, private EventListener {
  Q_DECLARE_TR_FUNCTIONS(MainWindow)

 public:
  // How often, at most, the results and counts are brought onto the screen
  // while a search runs.
  static constexpr int kRefreshMs = 40;

  // DB must outlive the window; TARGET names it in the title (its password
  // masked).
  MainWindow(DbConnection& db, const std::string& target);
  ~MainWindow() override;

  // Creates the component on the connection and registers the systems that
  // have fields chosen; remembers the target as the database opened last,
  // unless it holds a password.
  // False with *error set when the component cannot be created or
  // initialised.
  [[nodiscard]] bool start(std::string* error);

  // Searches for PHRASE as the Search button does, and returns when the
  // results are all shown. False when the component refused the call.
  bool search(const QString& phrase);
  // The same for Narrow.
  bool narrow(const QString& phrase);

  const ResultsModel& results() const { return results_; }
  QTableView* table() const { return table_; }
  QComboBox* phraseBox() const { return phrase_; }
  // The line under the results: the total, the hint, the mark of an
  // incomplete or narrowed result.
  QString totalLine() const;
  // Copies the selected rows to the clipboard as tab-separated lines.
  void copySelection();
  // Writes the results to PATH, as CSV when it ends in ".csv", else as JSON
  // Lines. False (and a message box) when the file cannot be written.
  bool exportTo(const QString& path);

 protected:
  // While a search runs, closing stops it first and closes after it.
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Pass { kSearch, kNarrow };
  void event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) override;
  void buildMenus();
  bool run(Pass pass, QString phrase);
  void openFields();
  void addSystem();
  void removeSystem();
  void openRecord(const QModelIndex& index);
  void exportAsked();
  void setBusy(bool busy);
  void showSystems();
  // Brings the rows held and the counts onto the screen.
  void refresh();
  void showTotal();
  void rememberPhrase(const QString& phrase);
  // Tells the person what a call refused, on this window.
  void complain(const QString& what);

  DbConnection& db_;
  QString target_;
  std::unique_ptr<ComponentObject> component_;
  std::vector<SystemChoice> catalog_;     // every system the catalog knows
  std::vector<SystemChoice> registered_;  // in the component's tab order
  ResultsModel results_;
  bool busy_ = false;
  bool closeAfterSearch_ = false;
  bool stoppedByUs_ = false;  // the last search was stopped by this window
  // How far the last search got with each system; empty when the component
  // cannot tell.
  std::vector<SystemOutcome> outcome_;
  // How the shown result came about: the phrase searched, then each phrase
  // it was narrowed with.
  QStringList phrases_;
  QString hint_;  // said instead of the total, when set
  QTimer refreshTimer_;

  QComboBox* phrase_;
  QPushButton* search_;
  QPushButton* narrow_;
  QPushButton* fields_;
  QListWidget* systems_;
  QComboBox* available_;
  QPushButton* add_;
  QPushButton* remove_;
  QSplitter* split_;
  QTableView* table_;
  ElidedLabel* total_;
  SystemCounts* counts_;
  QAction* export_;
  QAction* copy_;
};

}  // namespace pavex::host::gui
