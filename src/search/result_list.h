// The result list: one row per value that the last search found.
//
// Rows are appended, read and removed by their 1-based position, and the
// whole list is cleared; nothing is inserted or moved otherwise. A row holds
//   Text        the value, never empty
//   Tag         the system description (the Caption of the system's tab)
//   SubItems(1) the field description (the Text of the chosen-list item)
//   SubItems(2) the column name (the Key of the chosen-list item)
//   SubItems(3) the system key (the Key of the system's tab)
//   SubItems(4) the record number within its system, as decimal text.
//
// The list is held compactly: the texts of a system and of a chosen field are
// stored once (a system record and field records, made by addSystem and
// addField) and every row names its field record; the record number is kept
// as an integer and formatted when read; the values' characters are packed
// into large blocks (TextArena). The rows' slots are fixed blocks too, so an
// append never moves the rows before it and a growing list never holds two
// copies of them. Removing rows costs what the rows between the previous
// removal and this one cost to move, so a walk that removes rows front to
// back (as the narrowing does) is linear overall; the characters of removed
// rows are given back once they outweigh those of the rows left.
//
// Single-threaded; every call runs on the thread of the component.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pavex/base/status.h"
#include "search/text_arena.h"

namespace pavex::search {

// A row as copies of its six texts, in the places of the list view.
struct ResultRow {
  std::u16string text;
  std::u16string tag;
  std::array<std::u16string, 4> sub;  // SubItems(1) to SubItems(4)
};

// A row without copies. The views stay valid until the list next changes.
struct ResultRowView {
  std::u16string_view text;
  std::u16string_view systemDescription;  // Tag
  std::u16string_view fieldDescription;   // SubItems(1)
  std::u16string_view columnName;         // SubItems(2)
  std::u16string_view systemKey;          // SubItems(3)
  std::int32_t recordNumber;              // SubItems(4)
};

class ResultList {
 public:
  using SystemId = std::uint32_t;
  using FieldId = std::uint32_t;

  ResultList();
  ~ResultList();
  ResultList(const ResultList&) = delete;
  ResultList& operator=(const ResultList&) = delete;

  // The records that rows refer to. They last until clear(); an id from
  // before a clear() must not be used after it (see generation()).
  SystemId addSystem(std::u16string description, std::u16string key);
  // REQUIRES: `system` came from addSystem since the last clear().
  FieldId addField(SystemId system, std::u16string description, std::u16string column);

  // Appends a row with the value `text`, of `field`, for record `recordNumber`.
  // REQUIRES: `field` came from addField since the last clear().
  void append(FieldId field, std::int32_t recordNumber, std::u16string_view text) {
    assert(field < fields_.size());
    ++changes_;
    const Row row{texts_.add(text), static_cast<std::uint32_t>(text.size()), field, recordNumber};
    if (next_ != room_) {
      *next_++ = row;
      ++slots_;
    } else {
      appendSlot(row);
    }
  }

  int count() const { return static_cast<int>(live()); }
  // REQUIRES: 1 <= position <= count().
  ResultRow row(int position) const;
  ResultRowView view(int position) const;
  // SubItems(i) of a row, i from 1 to 4 ("" for any other i).
  std::u16string subItem(int position, int i) const;

  // Removes `n` rows from `position` on; the rows after them move up.
  // Fails with ErrorCode::kIndexOutOfBounds, removing nothing, unless
  // 1 <= position and position + n - 1 <= count() (n >= 1).
  [[nodiscard]] Status remove(int position, int n = 1);
  // Removes every row and every system and field record. The blocks of row
  // slots stay for the rows to come.
  void clear();

  // Goes up with every change of the rows (append, remove, clear), so that a
  // walker can tell whether somebody else changed the list under it.
  std::uint64_t changeCount() const { return changes_; }
  // Goes up with every clear(), after which system and field ids are void.
  std::uint64_t generation() const { return generation_; }

  // The bytes the list holds: the blocks of row slots (spare ones included)
  // with their table, the blocks of the values' characters (with what
  // removed rows left there), system and field records with their texts.
  std::size_t memoryBytes() const;
  // The size of one row slot.
  static std::size_t rowBytes();
  // Row slots come in blocks of this many: 64 KiB blocks, small enough for
  // the heap's ordinary pieces, large enough that the block table and the
  // last block's spare slots are small against the rows.
  static constexpr std::size_t kBlockRows = std::size_t{1} << 12;

 private:
  struct Row {
    TextArena::Place text;
    std::uint32_t length;  // of the text
    FieldId field;
    std::int32_t recordNumber;
  };
  struct SystemRecord {
    std::u16string description;
    std::u16string key;
  };
  struct FieldRecord {
    std::u16string description;
    std::u16string column;
    SystemId system;
  };

  static constexpr unsigned kBlockBits = 12;
  static_assert(kBlockRows == std::size_t{1} << kBlockBits);
  static constexpr std::size_t kSlotMask = kBlockRows - 1;

  // Puts ROW behind the last row where append finds no room for it.
  void appendSlot(const Row& row);
  std::size_t live() const { return slots_ - gapSize(); }
  std::size_t gapSize() const { return gapEnd_ - gapBegin_; }
  // The slot with a 0-based number (gap included).
  Row& slot(std::size_t i) { return blocks_[i >> kBlockBits][i & kSlotMask]; }
  const Row& slot(std::size_t i) const { return blocks_[i >> kBlockBits][i & kSlotMask]; }
  // The slot of the row at a 0-based position.
  Row& at(std::size_t position);
  const Row& at(std::size_t position) const;
  // Copies N slots from slot FROM on to slot TO on; the ranges may overlap.
  void moveSlots(std::size_t from, std::size_t to, std::size_t n);
  // Moves the gap so that it begins at a 0-based position.
  void moveGapTo(std::size_t position);
  // Drops a gap that reaches the last slot.
  void trimGapAtTheEnd();
  std::u16string_view textOf(const Row& row) const { return texts_.text(row.text, row.length); }
  // Copies the texts of the rows left into a new arena.
  void compactTexts();
  // Removes every row and its text.
  void clearRows();

  // Rows sit in slots [0, gapBegin_) and [gapEnd_, slots_): the slots of the
  // gap between are empty, left by removals. A removal moves the gap to
  // itself; a gap that reaches the end is dropped, so appending always goes
  // behind the last slot.
  std::vector<std::unique_ptr<Row[]>> blocks_;  // of kBlockRows each
  std::size_t slots_ = 0;
  std::size_t gapBegin_ = 0;
  std::size_t gapEnd_ = 0;
  // The inline append's room: the free slots [next_, room_) behind the last
  // slot, in its block; empty until appendSlot finds them again.
  Row* next_ = nullptr;
  Row* room_ = nullptr;
  TextArena texts_;
  std::size_t removedCharacters_ = 0;  // in texts_, of rows removed since
  std::vector<SystemRecord> systems_;
  std::vector<FieldRecord> fields_;
  std::uint64_t changes_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace pavex::search
