// One system as the search run reads it: its tab's texts, the chosen fields
// its statement selects, and the records that its result rows refer to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pavex/ui/list_view.h"
#include "search/result_list.h"
#include "search/search_events.h"

namespace pavex::search {

class SearchedSystem {
 public:
  SearchedSystem(std::u16string caption, std::u16string key)
      : caption_(std::move(caption)), key_(std::move(key)) {}

  const std::u16string& caption() const { return caption_; }
  const std::u16string& key() const { return key_; }

  // Takes the chosen fields, in list order, as the statement selects them;
  // column i of the statement is field i from then on, whatever happens to
  // the list later. Each call gives the columns texts of their own (see
  // eventField), never those of an earlier call of any system.
  void takeColumns(const ui::ListView& chosenList);
  int columnCount() const { return static_cast<int>(columns_.size()); }
  // The Key and the Text of chosen field i (1-based).
  const std::u16string& columnName(int i) const { return columns_[i - 1].name; }
  const std::u16string& fieldDescription(int i) const { return columns_[i - 1].description; }
  // Column i as SearchInfo names it.
  EventField eventField(int i) const {
    const Column& column = columns_[i - 1];
    return {static_cast<std::size_t>(i - 1), texts_, column.name, column.description};
  }

  // The field record of column i in `results`, made on first use, and made
  // again once the list has been cleared since.
  ResultList::FieldId fieldRecord(ResultList& results, int i) {
    const Column& column = columns_[i - 1];
    if (column.record && generation_ == results.generation()) return *column.record;
    return makeFieldRecord(results, i);
  }

 private:
  struct Column {
    std::u16string name;
    std::u16string description;
    std::optional<ResultList::FieldId> record;
  };

  ResultList::FieldId makeFieldRecord(ResultList& results, int i);

  std::u16string caption_;
  std::u16string key_;
  std::vector<Column> columns_;
  std::optional<ResultList::SystemId> systemRecord_;
  std::uint64_t generation_ = 0;  // of `results` when the records were made
  std::uint64_t texts_ = 0;       // names the texts of columns_ (see EventField)
};

}  // namespace pavex::search
