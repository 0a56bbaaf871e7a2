// The found values of a search in the shapes other programs read, shared by
// `pavex search --format` and the desktop host's export, so that both write
// the same bytes for the same hits.
//
// One record per found value, with six text fields in this order:
//   system       the system's description as registered (合同管理)
//   table        the system's main table (CONTRACT)
//   record       the record's number among the records found in its system,
//                from 1, written as decimal text (also in JSON: "record":"3")
//   field        the column name (CT02)
//   description  the field's description (标题)
//   value        the value found, whole
//
// The formats (all UTF-8, whatever the locale):
//   jsonl  one JSON object per line with exactly those six keys in that
//          order, every value a JSON string; no header; lines end in LF.
//          Characters below U+0020, '"' and '\' are escaped; others are
//          written as they are.
//   csv    RFC 4180: the header line "system,table,record,field,description,
//          value", then one row per record; a field holding a comma, a double
//          quote, CR or LF is enclosed in double quotes, with its quotes
//          doubled; every line ends in CRLF.
//   tsv    the same header with tabs between the names, then one row per
//          record, fields separated by tabs; in a field a tab, LF, CR and
//          backslash are written as \t, \n, \r and \\; lines end in LF.
//
// The functions are pure and thread-safe; they append to a caller's string so
// that a writer of many hits reuses one buffer.
#pragma once

#include <string>
#include <string_view>

namespace pavex::hitformats {

enum class HitFormat { kJsonLines, kCsv, kTsv };

// One found value. The views must stay valid for the call they are passed to.
struct FoundHit {
  std::string_view system;
  std::string_view table;
  int record = 0;
  std::string_view field;
  std::string_view description;
  std::string_view value;
};

// The format named NAME: "jsonl", "csv" or "tsv". False (and *format
// untouched) for any other name.
[[nodiscard]] bool ParseHitFormat(std::string_view name, HitFormat* format);

// The name ParseHitFormat takes for FORMAT.
std::string_view HitFormatName(HitFormat format);

// Appends what comes before the first hit: the header line for csv and tsv,
// nothing for jsonl.
void AppendHitHeader(HitFormat format, std::string* out);

// Appends the line of HIT, with its line end.
void AppendHit(HitFormat format, const FoundHit& hit, std::string* out);

}  // namespace pavex::hitformats
