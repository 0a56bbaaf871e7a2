// SearchInResult: narrowing the result list by a second phrase, record by record.
#include <string>

#include "pavex/text/text.h"
#include "search/search_run.h"

namespace pavex::search {
namespace {

// One walk over the result list. A record group is a maximal run of rows with
// the same system key and record number; a group stays whole when one of its
// values contains the needle, else all its rows are removed.
class Narrowing {
 public:
  Narrowing(ResultList& results, SearchEvents& events, std::u16string needle)
      : results_(results), events_(events), needle_(std::move(needle)) {}

  Status run();

 private:
  // Settles the group at positions [first, last]: removes it when none of its
  // rows matched, else reports every row of it.
  Status settle(int first, int last);
  bool matches(std::u16string_view value) const;
  // Fails once somebody else (an event handler) changed the list.
  Status unchangedByOthers() const;

  ResultList& results_;
  SearchEvents& events_;
  const std::u16string needle_;
  std::uint64_t expectedChanges_ = 0;
  int removed_ = 0;
  int groupStart_ = 1;
  std::u16string currentKey_;
  std::int32_t currentRecord_ = 0;
  bool noMatch_ = false;
  // The text of the row being reported, handed on to the event: its storage
  // comes back from the event and serves the next row.
  std::u16string value_;
};

Status Narrowing::unchangedByOthers() const {
  if (results_.changeCount() == expectedChanges_) return Status::ok();
  return Status::error(ErrorCode::kInvalidOperation,
                       "the result list was changed while it was being narrowed");
}

bool Narrowing::matches(std::u16string_view value) const {
  return text::toUpper(value).find(needle_) != std::u16string::npos;
}

Status Narrowing::settle(int first, int last) {
  const int rows = last - first + 1;
  if (rows <= 0) return Status::ok();
  if (noMatch_) {
    if (Status s = results_.remove(first, rows); !s.isOk()) return s;
    removed_ += rows;
    expectedChanges_ = results_.changeCount();
    return Status::ok();
  }
  for (int position = first; position <= last; ++position) {
    // Copies: the handler may change the list and with it what a view shows.
    const ResultRowView row = results_.view(position);
    const std::u16string column(row.columnName);
    const std::u16string description(row.fieldDescription);
    value_.assign(row.text);
    events_.SearchInfoWithValue(position == first, column, description, &value_);
    if (Status s = unchangedByOthers(); !s.isOk()) return s;
  }
  return Status::ok();
}

Status Narrowing::run() {
  // Row number j stands at position j minus the rows removed so far.
  const int total = results_.count();
  expectedChanges_ = results_.changeCount();
  for (int j = 1; j <= total; ++j) {
    ResultRowView row = results_.view(j - removed_);
    if (row.systemKey != currentKey_ || row.recordNumber != currentRecord_) {
      const bool systemChanged = row.systemKey != currentKey_;
      const std::int32_t recordNumber = row.recordNumber;
      std::u16string key, description;
      if (systemChanged) {
        key = row.systemKey;
        description = row.systemDescription;
      }
      if (Status s = settle(groupStart_, j - removed_ - 1); !s.isOk()) return s;
      if (systemChanged) {
        currentKey_ = key;
        events_.StartSearchMainTable(description, key);
        if (Status s = unchangedByOthers(); !s.isOk()) return s;
      }
      currentRecord_ = recordNumber;
      groupStart_ = j - removed_;
      noMatch_ = true;
      row = results_.view(j - removed_);
    }
    if (noMatch_ && matches(row.text)) noMatch_ = false;
  }
  return settle(groupStart_, total - removed_);
}

}  // namespace

Status SearchInResult(ResultList& results, SearchEvents& events,
                      const std::u16string& txtSearchInfo) {
  return Narrowing(results, events, text::toUpper(txtSearchInfo)).run();
}

}  // namespace pavex::search
