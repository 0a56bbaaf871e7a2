// The results of the desktop host: one row per found value, in the compact
// result list the component keeps for itself, with a count per system.
//
// Values are taken in as the component reports them and shown in batches:
// addValue() only holds a row, flush() makes every row held since the last
// flush appear in one insertion, so that a view attached to the model redraws
// once per batch and not once per value. The rows can be sorted by any
// column; the order of arrival is the order before the first sort.
#pragma once

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/result_list.h"

namespace pavex::host::gui {

// A text of the model's storage as Qt shows it.
inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

class ResultsModel final : public QAbstractTableModel {
  Q_DECLARE_TR_FUNCTIONS(ResultsModel)

 public:
  enum Column { kSystem, kRecord, kField, kValue, kColumns };

  // The counts of one system in the last search or narrowing.
  struct SystemCount {
    QString description;
    QString table;
    int records = 0;  // records with at least one value found
    int values = 0;
  };

  // One found value, as the views of the model's own storage; they stay
  // valid until the model next changes.
  struct Hit {
    std::u16string_view system;       // the system's description
    std::u16string_view table;        // its main table
    std::int32_t record = 0;          // among the records found in the system, from 1
    std::u16string_view field;        // the column name
    std::u16string_view description;  // the field's description
    std::u16string_view value;
  };

  ResultsModel();
  ~ResultsModel() override;

  // A search or a narrowing starts: every row goes.
  void clear();
  // StartSearchMainTable(description, table).
  void startSystem(std::string_view description, std::string_view table);
  // SearchInfo: a value of the current system, a new record when NEWRECORD.
  // Held until the next flush().
  void addValue(bool newRecord, std::string_view field, std::string_view description,
                std::string_view value);
  // Shows the rows held since the last flush, in one insertion.
  void flush();

  // The counts of every system started, the rows held included.
  const std::vector<SystemCount>& counts() const { return counts_; }
  // Every value taken in, the rows held included.
  int valueCount() const { return list_.count(); }
  // The bytes the rows need: the result list and the order of the rows.
  std::size_t memoryBytes() const;

  // The hit shown in ROW (0-based, in the current order).
  // REQUIRES: 0 <= row < rowCount().
  Hit hit(int row) const;
  // The rows (0-based, in the current order of the model) of every value
  // found in the record shown in ROW, in the order they were found.
  std::vector<int> recordRows(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  struct SystemFields {
    search::ResultList::SystemId id;
    std::vector<std::pair<std::string, search::ResultList::FieldId>> fields;  // by column
    std::size_t lastField = 0;  // where the next look-up starts
  };
  search::ResultList::FieldId fieldOf(SystemFields& system, std::string_view column,
                                      std::string_view description);
  // The 1-based position in the list of the value shown in ROW.
  int positionOf(int row) const;

  search::ResultList list_;
  std::vector<SystemCount> counts_;
  std::vector<SystemFields> systems_;
  // The order of the rows once sorted (positions in the list), empty before:
  // then row r shows position r + 1.
  std::vector<std::uint32_t> order_;
  int shown_ = 0;              // rows the views know of
  std::u16string scratch_[3];  // reused for decoding
};

}  // namespace pavex::host::gui
