// The results of the desktop host: one row per found value, filled live from
// the component's events, with a count per system.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace pavex::host::gui {

class ResultsModel final : public QAbstractTableModel {
 public:
  // The counts of one system in the last search.
  struct SystemCount {
    QString description;
    QString table;
    int records = 0;  // records with at least one value found
    int values = 0;
  };

  // A search or a narrowing starts: every row goes.
  void clear();
  // StartSearchMainTable.
  void startSystem(const QString& description, const QString& table);
  // SearchInfo: a value of the current system; a new record when NEWRECORD.
  void addValue(bool newRecord, const QString& field, const QString& description,
                const QString& value);
  const std::vector<SystemCount>& counts() const { return counts_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    int system;  // into counts_
    int record;  // the record's number among its system's records found
    QString field;
    QString value;
  };
  std::vector<Row> rows_;
  std::vector<SystemCount> counts_;
};

}  // namespace pavex::host::gui
