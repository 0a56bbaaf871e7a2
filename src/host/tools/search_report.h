// The hits of a search as `pavex search` shows them by default: grouped by
// system and record, in a table whose columns line up for Chinese text too.
// A system's block is written as the search goes: its title and the table's
// heading when its first record is found, each record once it is complete,
// its counts when it is finished:
//
//   合同管理（CONTRACT）
//     记录  字段      值
//        1  合同名称  北京采购合同
//           IDNO      7
//   合同管理（CONTRACT）：1 条记录，2 个值
//
// A system without hits has its counts line only.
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

// The columns of a system's table.
struct TableLayout {
  int numberWidth = 0;  // display columns of the record number
  int fieldWidth = 0;   // display columns of the field description
};

// The layout for a system whose values carry DESCRIPTIONS (its chosen
// fields'): the number column as wide as its heading (a wider number pushes
// its own line along), the field column as the widest description.
TableLayout LayoutFor(const std::vector<std::string>& descriptions);

// The system's title line and the table's heading.
std::string FormatSystemTitle(std::string_view description, std::string_view table,
                              const TableLayout& layout);

// Appends the lines of RECORD, one per value, its number on the first.
void AppendRecordLines(const FoundRecord& record, const TableLayout& layout, std::string* out);

// The field column of a line of LAYOUT's table: DESCRIPTION as the table
// shows it, padded to the column's width. The same for every line of a field,
// so that a writer of many lines makes it once.
std::string FieldColumn(std::string_view description, const TableLayout& layout);

// Appends the line of one value to *out: NUMBER (the record's number on its
// first line, "" on the others) in its column, FIELDCOLUMN (see FieldColumn)
// and VALUE as the table shows it; no blanks at the end of the line.
void AppendTableLine(std::string_view number, std::string_view fieldColumn, std::string_view value,
                     const TableLayout& layout, std::string* out);

// AppendTableLine in two halves, for a writer that keeps the start of a
// field's later lines, which is the same for every record: the line up to
// its value, then the value from LINESTART (where the line began in *out).
void AppendLineStart(std::string_view number, std::string_view fieldColumn,
                     const TableLayout& layout, std::string* out);
void AppendLineEnd(size_t lineStart, std::string_view value, std::string* out);
// The same with VALUE in UTF-16 (an unpaired surrogate as U+FFFD), written
// as UTF-8 straight into the line.
void AppendLineEnd(size_t lineStart, std::u16string_view value, std::string* out);

// The line of a system's counts, ending in a newline.
std::string FormatSystemCounts(std::string_view description, std::string_view table, int records,
                               int values);

// What a whole search found so far.
struct SearchTotals {
  int systems = 0;  // systems searched
  int records = 0;
  int values = 0;
};

enum class SearchEnd {
  kCompleted,
  kCancelled,  // interrupted: the result is incomplete
  kLimited,    // stopped at --limit records
};

// The closing line of a search for PHRASE, ending in a newline.
std::string FormatSummary(std::string_view phrase, const SearchTotals& totals, SearchEnd end);

// The mark that ends the text of a search for PHRASE that a second Ctrl-C
// broke off, ending in a newline.
std::string FormatInterrupted(std::string_view phrase);

// The progress line of a running search: what was found so far, and the
// system being searched.
std::string FormatProgress(const SearchTotals& totals, std::string_view systemDescription);

}  // namespace pavex::host
