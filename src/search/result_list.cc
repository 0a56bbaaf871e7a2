#include "search/result_list.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

namespace pavex::search {
namespace {

std::u16string decimal(std::int32_t number) {
  const std::string narrow = std::to_string(number);
  return std::u16string(narrow.begin(), narrow.end());
}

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
  const std::size_t block = slots_ >> kBlockBits;
  assert(block <= blocks_.size());
  if (block == blocks_.size()) {
    blocks_.push_back(std::make_unique_for_overwrite<Row[]>(kBlockRows));
  }
  Row* const first = blocks_[block].get();
  Row* const place = first + (slots_ & kSlotMask);
  *place = row;
  ++slots_;
  // The block's later rows go in inline.
  next_ = place + 1;
  room_ = first + kBlockRows;
}

ResultList::Row& ResultList::at(std::size_t position) {
  assert(position < live());
  return slot(position < gapBegin_ ? position : position + gapSize());
}

const ResultList::Row& ResultList::at(std::size_t position) const {
  assert(position < live());
  return slot(position < gapBegin_ ? position : position + gapSize());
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

void ResultList::moveSlots(std::size_t from, std::size_t to, std::size_t n) {
  // Piece by piece, each within one block of the source and one of the
  // destination; the order keeps overlapping ranges right.
  if (to < from) {
    while (n > 0) {
      const std::size_t run =
          std::min({n, kBlockRows - (from & kSlotMask), kBlockRows - (to & kSlotMask)});
      const Row* const source = &slot(from);
      std::copy(source, source + run, &slot(to));
      from += run;
      to += run;
      n -= run;
    }
  } else if (to > from) {
    while (n > 0) {
      const std::size_t fromEnd = from + n;
      const std::size_t toEnd = to + n;
      const std::size_t run =
          std::min({n, ((fromEnd - 1) & kSlotMask) + 1, ((toEnd - 1) & kSlotMask) + 1});
      const Row* const source = &slot(fromEnd - run);
      std::copy_backward(source, source + run, &slot(toEnd - run) + run);
      n -= run;
    }
  }
}

void ResultList::moveGapTo(std::size_t position) {
  if (gapSize() == 0) {
    gapBegin_ = gapEnd_ = position;  // an empty gap moves without moving rows
  } else if (position > gapBegin_) {
    // Rows after the gap move down in front of it.
    const std::size_t n = position - gapBegin_;
    moveSlots(gapEnd_, gapBegin_, n);
    gapBegin_ += n;
    gapEnd_ += n;
  } else if (position < gapBegin_) {
    // Rows before the gap move up behind it.
    const std::size_t n = gapBegin_ - position;
    moveSlots(position, gapEnd_ - n, n);
    gapBegin_ -= n;
    gapEnd_ -= n;
  }
}

void ResultList::trimGapAtTheEnd() {
  if (gapSize() > 0 && gapEnd_ == slots_) slots_ = gapEnd_ = gapBegin_;
}

Status ResultList::remove(int position, int n) {
  if (n < 1 || position < 1 || position > count() - n + 1) {
    return Status::error(ErrorCode::kIndexOutOfBounds, "index out of bounds");
  }
  ++changes_;
  moveGapTo(static_cast<std::size_t>(position - 1));
  for (int k = 0; k < n; ++k) removedCharacters_ += slot(gapEnd_ + k).length;
  gapEnd_ += static_cast<std::size_t>(n);
  trimGapAtTheEnd();
  next_ = room_ = nullptr;  // the end may have moved: the next append finds it
  if (live() == 0) {
    clearRows();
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
    Row& row = at(position);
    row.text = compacted.add(textOf(row));
  }
  texts_ = std::move(compacted);
  removedCharacters_ = 0;
}

void ResultList::clearRows() {
  // The blocks stay for the rows to come: the next search fills about as
  // many again, and blocks taken anew would be fresh pages to fault in.
  slots_ = gapBegin_ = gapEnd_ = 0;
  next_ = room_ = nullptr;
  texts_.clear();
  removedCharacters_ = 0;
}

void ResultList::clear() {
  ++changes_;
  ++generation_;
  clearRows();
  systems_.clear();
  fields_.clear();
}

std::size_t ResultList::rowBytes() { return sizeof(Row); }

std::size_t ResultList::memoryBytes() const {
  std::size_t bytes = blocks_.size() * kBlockRows * sizeof(Row) +
                      blocks_.capacity() * sizeof(blocks_[0]) + texts_.bytes();
  bytes += systems_.capacity() * sizeof(SystemRecord);
  for (const SystemRecord& s : systems_) bytes += heapBytes(s.description) + heapBytes(s.key);
  bytes += fields_.capacity() * sizeof(FieldRecord);
  for (const FieldRecord& f : fields_) bytes += heapBytes(f.description) + heapBytes(f.column);
  return bytes;
}

}  // namespace pavex::search
