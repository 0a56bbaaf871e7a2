#include "search/result_list.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace pavex::search {
namespace {

std::u16string decimal(std::int32_t number) {
  const std::string narrow = std::to_string(number);
  return std::u16string(narrow.begin(), narrow.end());
}

// The slots of a list's first rows, taken at once.
constexpr std::size_t kFirstSlots = 256;

std::size_t heapBytes(const std::u16string& s) {
  // A short text lives inside the string object itself.
  return s.capacity() > std::u16string().capacity() ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

}  // namespace

ResultList::ResultList() = default;
ResultList::~ResultList() = default;

ResultList::SystemId ResultList::addSystem(std::u16string description, std::u16string key) {
  systems_.push_back({std::move(description), std::move(key)});
  return static_cast<SystemId>(systems_.size() - 1);
}

ResultList::FieldId ResultList::addField(SystemId system, std::u16string description,
                                         std::u16string column) {
  assert(system < systems_.size());
  fields_.push_back({std::move(description), std::move(column), system});
  return static_cast<FieldId>(fields_.size() - 1);
}

void ResultList::appendSlot(const Row& row) {
  if (gapSize() > 0 && gapEnd_ == rows_.size()) {
    rows_[gapBegin_++] = row;
    return;
  }
  // Rows behind a gap in the middle are the last ones, so the new row goes
  // behind them. The slots grow by half of what they hold, not twice over:
  // spare slots then cost at most half a row each, at any size.
  if (rows_.size() == rows_.capacity()) {
    rows_.reserve(std::max<std::size_t>(kFirstSlots, rows_.capacity() + rows_.capacity() / 2));
  }
  rows_.push_back(row);
}

const ResultList::Row& ResultList::at(std::size_t position) const {
  assert(position < live());
  return rows_[position < gapBegin_ ? position : position + gapSize()];
}

ResultRowView ResultList::view(int position) const {
  assert(position >= 1 && position <= count());
  const Row& r = at(static_cast<std::size_t>(position - 1));
  const FieldRecord& field = fields_[r.field];
  const SystemRecord& system = systems_[field.system];
  return {textOf(r),    system.description, field.description,
          field.column, system.key,         r.recordNumber};
}

ResultRow ResultList::row(int position) const {
  const ResultRowView v = view(position);
  return {std::u16string(v.text),
          std::u16string(v.systemDescription),
          {std::u16string(v.fieldDescription), std::u16string(v.columnName),
           std::u16string(v.systemKey), decimal(v.recordNumber)}};
}

std::u16string ResultList::subItem(int position, int i) const {
  const ResultRowView v = view(position);
  switch (i) {
    case 1:
      return std::u16string(v.fieldDescription);
    case 2:
      return std::u16string(v.columnName);
    case 3:
      return std::u16string(v.systemKey);
    case 4:
      return decimal(v.recordNumber);
    default:
      return {};
  }
}

void ResultList::moveGapTo(std::size_t position) {
  if (gapSize() == 0) {
    gapBegin_ = gapEnd_ = position;  // an empty gap moves without moving rows
  } else if (position > gapBegin_) {
    // Rows after the gap move down in front of it.
    const std::size_t n = position - gapBegin_;
    std::move(rows_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
              rows_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + n),
              rows_.begin() + static_cast<std::ptrdiff_t>(gapBegin_));
    gapBegin_ += n;
    gapEnd_ += n;
  } else if (position < gapBegin_) {
    // Rows before the gap move up behind it.
    const std::size_t n = gapBegin_ - position;
    std::move_backward(rows_.begin() + static_cast<std::ptrdiff_t>(position),
                       rows_.begin() + static_cast<std::ptrdiff_t>(gapBegin_),
                       rows_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
    gapBegin_ -= n;
    gapEnd_ -= n;
  }
}

Status ResultList::remove(int position, int n) {
  if (n < 1 || position < 1 || position > count() - n + 1) {
    return Status::error(ErrorCode::kIndexOutOfBounds, "index out of bounds");
  }
  ++changes_;
  moveGapTo(static_cast<std::size_t>(position - 1));
  for (int k = 0; k < n; ++k) removedCharacters_ += rows_[gapEnd_ + k].length;
  gapEnd_ += static_cast<std::size_t>(n);
  if (live() == 0) {
    rows_.clear();
    gapBegin_ = gapEnd_ = 0;
    texts_.clear();
    removedCharacters_ = 0;
  } else if (removedCharacters_ > texts_.characters() - removedCharacters_) {
    // Each compaction copies no more than the removals since the last one
    // gave back, so narrowing stays linear.
    compactTexts();
  }
  return Status::ok();
}

void ResultList::compactTexts() {
  TextArena compacted;
  for (std::size_t position = 0; position < live(); ++position) {
    Row& row = rows_[position < gapBegin_ ? position : position + gapSize()];
    row.text = compacted.add(textOf(row));
  }
  texts_ = std::move(compacted);
  removedCharacters_ = 0;
}

void ResultList::clear() {
  ++changes_;
  ++generation_;
  rows_.clear();
  gapBegin_ = gapEnd_ = 0;
  texts_.clear();
  removedCharacters_ = 0;
  systems_.clear();
  fields_.clear();
}

std::size_t ResultList::rowBytes() { return sizeof(Row); }

std::size_t ResultList::memoryBytes() const {
  std::size_t bytes = rows_.capacity() * sizeof(Row) + texts_.bytes();
  bytes += systems_.capacity() * sizeof(SystemRecord);
  for (const SystemRecord& s : systems_) bytes += heapBytes(s.description) + heapBytes(s.key);
  bytes += fields_.capacity() * sizeof(FieldRecord);
  for (const FieldRecord& f : fields_) bytes += heapBytes(f.description) + heapBytes(f.column);
  return bytes;
}

}  // namespace pavex::search
