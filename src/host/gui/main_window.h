// The desktop host's main window: a phrase with Search and Narrow, the
// field-selection dialog, the registered systems with add and remove, and
// the results as they arrive.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "host/client/component_client.h"
#include "host/gui/results_model.h"
#include "host/tools/catalog_systems.h"

namespace pavex::host {
class DbConnection;
}

namespace pavex::host::gui {

class MainWindow final : public QWidget, private EventListener {
 public:
  // DB must outlive the window; TARGET names it in the title.
  MainWindow(DbConnection& db, const std::string& target);
  ~MainWindow() override;

  // Creates the component on the connection and registers the systems that
  // have fields chosen. False with *error set when the component cannot be
  // created or initialised.
  [[nodiscard]] bool start(std::string* error);

 protected:
  // While a search runs, closing stops it first and closes after it.
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Pass { kSearch, kNarrow };
  void event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) override;
  void run(Pass pass);
  void openFields();
  void addSystem();
  void removeSystem();
  void setBusy(bool busy);
  void showSystems();
  void showCounts();
  // Tells the person what a call refused, on this window.
  void complain(const QString& what);

  DbConnection& db_;
  std::unique_ptr<ComponentObject> component_;
  std::vector<SystemChoice> catalog_;     // every system the catalog knows
  std::vector<SystemChoice> registered_;  // in the component's tab order
  ResultsModel results_;
  bool busy_ = false;
  bool closeAfterSearch_ = false;

  QLineEdit* phrase_;
  QPushButton* search_;
  QPushButton* narrow_;
  QPushButton* fields_;
  QListWidget* systems_;
  QComboBox* available_;
  QPushButton* add_;
  QPushButton* remove_;
  QTableView* table_;
  QLabel* status_;
};

}  // namespace pavex::host::gui
