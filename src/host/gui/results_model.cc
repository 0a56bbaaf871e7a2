#include "host/gui/results_model.h"

namespace pavex::host::gui {
namespace {

enum Column { kSystem, kRecord, kField, kValue, kColumns };

}  // namespace

void ResultsModel::clear() {
  beginResetModel();
  rows_.clear();
  counts_.clear();
  endResetModel();
}

void ResultsModel::startSystem(const QString& description, const QString& table) {
  counts_.push_back({description, table, 0, 0});
}

void ResultsModel::addValue(bool newRecord, const QString& field, const QString& description,
                            const QString& value) {
  if (counts_.empty()) return;  // values come after their system's start
  SystemCount& system = counts_.back();
  if (newRecord || system.records == 0) ++system.records;
  ++system.values;
  const int row = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), row, row);
  rows_.push_back({static_cast<int>(counts_.size()) - 1, system.records,
                   description.isEmpty() ? field : description + " (" + field + ")", value});
  endInsertRows();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case kSystem:
      return counts_[static_cast<std::size_t>(row.system)].description;
    case kRecord:
      return row.record;
    case kField:
      return row.field;
    case kValue:
      return row.value;
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kSystem:
      return QStringLiteral("System");
    case kRecord:
      return QStringLiteral("Record");
    case kField:
      return QStringLiteral("Field");
    case kValue:
      return QStringLiteral("Value");
    default:
      return {};
  }
}

}  // namespace pavex::host::gui
