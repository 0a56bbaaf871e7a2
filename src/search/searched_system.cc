#include "search/searched_system.h"

namespace pavex::search {

void SearchedSystem::takeColumns(const ui::ListView& chosenList) {
  columns_.clear();
  const int count = chosenList.count();
  columns_.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    const ui::ListItem& item = *chosenList.item(i);
    columns_.push_back({item.key(), item.text(), std::nullopt});
  }
}

ResultList::FieldId SearchedSystem::fieldRecord(ResultList& results, int i) {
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
