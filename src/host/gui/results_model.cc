/*
 * Keeps found values in a compact list and serves them to table views, with a separate order laid
 * over the list for sorting. A search runs clear(), then startSystem() and its addValue() calls
 * system by system, with flush() in between to show what has gathered. Reads go from a row through
 * positionOf() to a 1-based list position, so sort() rewrites order_ and leaves the stored values
 * where they are. shown_ trails the list's count until a flush, and views learn of rows below
 * shown_ alone.
 */
#include "host/gui/results_model.h"

#include <algorithm>

#include "pavex/text/text.h"

namespace pavex::host::gui {
namespace {

// What a row is sorted by: a text, then a number, then its order of
// arrival. The texts are views of the list's storage, which the rows share
// per system and per field: an equal pointer is an equal text, which keeps
// the sort by system or by field cheap.
struct SortKey {
  const char16_t* text;
  std::uint32_t length;
  std::int32_t number;
  std::uint32_t position;
};

// For the record column the number decides within one system, so record 2 goes before record 10,
// which a comparison as text would reverse. A field without a description sorts by its column
// name, the text data() shows for it.
SortKey KeyOf(const search::ResultRowView& row, std::uint32_t position, int column) {
  std::u16string_view text;
  std::int32_t number = 0;
  switch (column) {
    case ResultsModel::kSystem:
      text = row.systemDescription;
      break;
    case ResultsModel::kRecord:
      text = row.systemDescription;
      number = row.recordNumber;
      break;
    case ResultsModel::kField:
      text = row.fieldDescription.empty() ? row.columnName : row.fieldDescription;
      break;
    default:
      text = row.text;
      break;
  }
  return {text.data(), static_cast<std::uint32_t>(text.size()), number, position};
}

// Below 0 when A goes first, ties left to the caller.
int Compare(const SortKey& a, const SortKey& b) {
  // Different pointers may still hold equal text, so the contents decide before the number does.
  // They compare by UTF-16 code unit, not by locale: "Z" goes before "a".
  if (a.text != b.text || a.length != b.length) {
    const int c =
        std::u16string_view(a.text, a.length).compare(std::u16string_view(b.text, b.length));
    if (c != 0) return c;
  }
  return (a.number > b.number) - (a.number < b.number);
}

}  // namespace

ResultsModel::ResultsModel() = default;
ResultsModel::~ResultsModel() = default;

void ResultsModel::clear() {
  beginResetModel();
  list_.clear();
  counts_.clear();
  systems_.clear();
  // An empty order_ puts the next search back in order of arrival, whatever the last sort was.
  order_.clear();
  order_.shrink_to_fit();
  shown_ = 0;
  endResetModel();
}

void ResultsModel::startSystem(std::string_view description, std::string_view table) {
  text::fromUtf8(description, &scratch_[0]);
  text::fromUtf8(table, &scratch_[1]);
  counts_.push_back({ToQString(scratch_[0]), ToQString(scratch_[1]), 0, 0});
  // Grows in step with counts_, so that back() of both is the current system.
  systems_.push_back({list_.addSystem(scratch_[0], scratch_[1]), {}, 0});
}

search::ResultList::FieldId ResultsModel::fieldOf(SystemFields& system, std::string_view column,
                                                  std::string_view description) {
  // The fields of a record come in the same order record after record, so
  // the look-up starts after the field found last.
  const std::size_t n = system.fields.size();
  // With columns A, B, C known and B found last, lastField is 2: C matches at the first step and
  // the start wraps to 0, ready for A of the next record. The match is on the column alone, so a
  // field keeps the description it first came with.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = (system.lastField + i) % n;
    if (system.fields[at].first == column) {
      system.lastField = (at + 1) % n;
      return system.fields[at].second;
    }
  }
  text::fromUtf8(description, &scratch_[0]);
  text::fromUtf8(column, &scratch_[1]);
  const search::ResultList::FieldId id = list_.addField(system.id, scratch_[0], scratch_[1]);
  system.fields.emplace_back(std::string(column), id);
  system.lastField = 0;
  return id;
}

void ResultsModel::addValue(bool newRecord, std::string_view field, std::string_view description,
                            std::string_view value) {
  if (counts_.empty()) return;  // values come after their system's start
  SystemCount& count = counts_.back();
  // The first value of a system opens record 1 even without NEWRECORD.
  if (newRecord || count.records == 0) ++count.records;
  ++count.values;
  const search::ResultList::FieldId id = fieldOf(systems_.back(), field, description);
  text::fromUtf8(value, &scratch_[2]);
  list_.append(id, count.records, scratch_[2]);
  // Once sorted, a new value joins at the end and stays below the sorted rows until the next
  // sort(). Before that order_ must stay empty, or positionOf() would look up rows it has no entry
  // for.
  if (!order_.empty()) order_.push_back(static_cast<std::uint32_t>(list_.count()));
}

void ResultsModel::flush() {
  const int total = list_.count();
  if (total == shown_) return;
  // With 10 rows shown and 25 in the list this announces rows 10 to 24, the last one included.
  // rowCount() reads shown_, so it changes between the two calls.
  beginInsertRows(QModelIndex(), shown_, total - 1);
  shown_ = total;
  endInsertRows();
}

std::size_t ResultsModel::memoryBytes() const {
  return list_.memoryBytes() + order_.capacity() * sizeof(std::uint32_t);
}

int ResultsModel::positionOf(int row) const {
  return order_.empty() ? row + 1 : static_cast<int>(order_[static_cast<std::size_t>(row)]);
}

ResultsModel::Hit ResultsModel::hit(int row) const {
  const search::ResultRowView view = list_.view(positionOf(row));
  return {view.systemDescription, view.systemKey,        view.recordNumber,
          view.columnName,        view.fieldDescription, view.text};
}

std::vector<int> ResultsModel::recordRows(int row) const {
  const int position = positionOf(row);
  const search::ResultRowView of = list_.view(position);
  const auto same = [&](int p) {
    const search::ResultRowView v = list_.view(p);
    // Record numbers begin again at 1 in each system, so the system has to match too; its key is
    // compared by address, not by content.
    return v.recordNumber == of.recordNumber && v.systemKey.data() == of.systemKey.data();
  };
  // The values of a record were found one after the other.
  int first = position;
  while (first > 1 && same(first - 1)) --first;
  int last = position;
  while (last < shown_ && same(last + 1)) ++last;
  std::vector<int> rows;
  if (order_.empty()) {
    for (int p = first; p <= last; ++p) rows.push_back(p - 1);
    return rows;
  }
  // One pass over order_ turns positions into rows: when positions 4 to 6 stand in rows 9, 2 and
  // 5, the result is 9, 2, 5, in the order found and not the order on screen.
  std::vector<int> rowOf(static_cast<std::size_t>(last - first + 1), -1);
  for (std::size_t r = 0; r < order_.size(); ++r) {
    const int p = static_cast<int>(order_[r]);
    if (p >= first && p <= last) rowOf[static_cast<std::size_t>(p - first)] = static_cast<int>(r);
  }
  for (int r : rowOf) {
    if (r >= 0) rows.push_back(r);
  }
  return rows;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const search::ResultRowView view = list_.view(positionOf(index.row()));
  switch (index.column()) {
    case kSystem:
      return ToQString(view.systemDescription);
    case kRecord:
      return view.recordNumber;
    case kField:
      if (role == Qt::ToolTipRole || view.fieldDescription.empty())
        return ToQString(view.columnName);
      return ToQString(view.fieldDescription);
    case kValue:
      return ToQString(view.text);
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kSystem:
      return tr("System");
    case kRecord:
      return tr("Record");
    case kField:
      return tr("Field");
    case kValue:
      return tr("Value");
    default:
      return {};
  }
}

void ResultsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns) return;
  // Held rows come in first, because order_ is rebuilt with shown_ entries and a value left out
  // would have no row.
  flush();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  // Noted before order_ changes: a value keeps its position through the sort, but not its row.
  std::vector<int> positionsBefore;
  positionsBefore.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) positionsBefore.push_back(positionOf(index.row()));

  {
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(shown_));
    for (int p = 1; p <= shown_; ++p) {
      keys.push_back(KeyOf(list_.view(p), static_cast<std::uint32_t>(p), column));
    }
    // Ties keep their order of arrival either way.
    std::sort(keys.begin(), keys.end(), [order](const SortKey& a, const SortKey& b) {
      const int c = Compare(a, b);
      if (c == 0) return a.position < b.position;
      return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    order_.resize(keys.size());
    for (std::size_t r = 0; r < keys.size(); ++r) order_[r] = keys[r].position;
  }

  // Where the rows that views hold on to went.
  std::vector<int> rowOfPosition;
  if (!before.isEmpty()) {
    // Positions start at 1, so slot 0 stays unused. If position 7 moved from row 6 to row 2,
    // rowOfPosition[7] is 2 and an index held on row 6 follows it there.
    rowOfPosition.assign(static_cast<std::size_t>(shown_) + 1, 0);
    for (std::size_t r = 0; r < order_.size(); ++r) rowOfPosition[order_[r]] = static_cast<int>(r);
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    after.push_back(
        index(rowOfPosition[static_cast<std::size_t>(positionsBefore[i])], before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace pavex::host::gui
