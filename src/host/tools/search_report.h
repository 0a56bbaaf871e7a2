// The hits of a search as `pavex search` shows them: grouped by system and
// record, in a table whose columns line up for Chinese text too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pavex::host {

// One found value of a record, as the SearchInfo event gives it.
struct FoundValue {
  std::string fieldName;    // the column name, upper case
  std::string description;  // the field's description ("IDNO" for the record identifier)
  std::string value;
};

struct FoundRecord {
  int number = 0;  // 1, 2, ... within its system
  std::vector<FoundValue> values;
};

// Whether a found value begins a new record (SearchInfo's newRecord).
enum class RecordStart { kSameRecord, kNewRecord };

// The hits of one system, in the order they were found.
class SystemHits {
 public:
  SystemHits(std::string description, std::string table);

  // Adds a value; KNEWRECORD begins the next record. The first value of a
  // system always begins a record.
  void addValue(RecordStart start, FoundValue value);

  const std::string& description() const { return description_; }
  const std::string& table() const { return table_; }
  const std::vector<FoundRecord>& records() const { return records_; }
  int valueCount() const { return valueCount_; }

 private:
  std::string description_;
  std::string table_;
  std::vector<FoundRecord> records_;
  int valueCount_ = 0;
};

// What a whole search found so far.
struct SearchTotals {
  int systems = 0;  // systems searched
  int records = 0;
  int values = 0;

  void add(const SystemHits& hits);
};

// The block of one system: a heading with its counts of records and values,
// then a table of its records (number, field description, value), or no
// table when nothing was found. Ends in a newline.
std::string FormatSystemHits(const SystemHits& hits);

enum class SearchEnd { kCompleted, kCancelled };

// The closing line of a search for PHRASE, ending in a newline.
std::string FormatSummary(std::string_view phrase, const SearchTotals& totals, SearchEnd end);

// The progress line of a running search: what was found so far, and the
// system being searched.
std::string FormatProgress(const SearchTotals& totals, std::string_view systemDescription);

}  // namespace pavex::host
