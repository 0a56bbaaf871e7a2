/*
 * Copies a system's chosen columns and creates their result records lazily, the system's record
 * before its first field's.
 */
#include "search/searched_system.h"

#include <atomic>

namespace pavex::search {
namespace {

// Names for sets of column texts, never given twice in a process (instances
// on several threads take them too).
std::uint64_t newTextsName() {
  static std::atomic<std::uint64_t> last{0};
  // fetch_add returns the old value, so the first name is 1 and never the 0 that texts_ starts
  // with.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void SearchedSystem::takeColumns(const ui::ListView& chosenList) {
  columns_.clear();
  texts_ = newTextsName();
  const int count = chosenList.count();
  columns_.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    const ui::ListItem& item = *chosenList.item(i);
    columns_.push_back({item.key(), item.text(), std::nullopt});
  }
}

ResultList::FieldId SearchedSystem::makeFieldRecord(ResultList& results, int i) {
  // Every column's record must go too: fieldRecord checks only the shared generation_, so once
  // that is renewed below, a leftover id would pass as current.
  if (systemRecord_ && generation_ != results.generation()) {
    systemRecord_.reset();
    for (Column& c : columns_) c.record.reset();
  }
  if (!systemRecord_) {
    systemRecord_ = results.addSystem(caption_, key_);
    generation_ = results.generation();
  }
  Column& column = columns_[i - 1];
  if (!column.record) {
    column.record = results.addField(*systemRecord_, column.description, column.name);
  }
  return *column.record;
}

}  // namespace pavex::search
