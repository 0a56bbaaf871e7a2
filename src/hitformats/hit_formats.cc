/*
 * Renders hits as jsonl, csv or tsv text at the end of the caller's string. AppendHit flattens a
 * hit into six views through HitFields, then writes the JSON object itself or hands the views to
 * AppendRow together with the format's field writer. AppendHitHeader sends kFieldNames through the
 * same AppendRow, so the header follows the rows' quoting. No state is kept between calls: the
 * caller writes the header once, before its first hit.
 */
#include "hitformats/hit_formats.h"

#include <array>
#include <charconv>

#include "hitformats/json_string.h"

namespace pavex::hitformats {
namespace {

// HitFields returns its values in this same order, and AppendHit pairs names with values by index
// for JSON, so both must change together.
constexpr std::array<std::string_view, 6> kFieldNames = {"system", "table",       "record",
                                                         "field",  "description", "value"};

// The six fields of HIT as text, in their order; RECORD holds the number's
// digits.
std::array<std::string_view, 6> HitFields(const FoundHit& hit, std::array<char, 16>* record) {
  // to_chars writes no terminator, so the view's length comes from end. That view points into
  // *record, which must outlive it.
  const auto [end, ec] = std::to_chars(record->data(), record->data() + record->size(), hit.record);
  (void)ec;  // 16 characters hold every int
  return {hit.system, hit.table,       std::string_view(record->data(), end - record->data()),
          hit.field,  hit.description, hit.value};
}

void AppendCsvField(std::string_view text, std::string* out) {
  // An empty text holds none of these characters and is written as nothing at all, without quotes.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out->append(text);
    return;
  }
  out->push_back('"');
  for (const char c : text) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

void AppendTsvField(std::string_view text, std::string* out) {
  // Start of the run not yet copied. For a, tab, b the tab at 1 appends a and then the escape,
  // plain becomes 2, and the last append adds b.
  size_t plain = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const char* escape = c == '\t'   ? "\\t"
                         : c == '\n' ? "\\n"
                         : c == '\r' ? "\\r"
                         : c == '\\' ? "\\\\"
                                     : nullptr;
    if (escape == nullptr) continue;
    out->append(text.substr(plain, at - plain));
    out->append(escape);
    plain = at + 1;
  }
  out->append(text.substr(plain));
}

// FIELDS separated by SEPARATOR, each written by APPENDFIELD, then LINEEND.
template <typename AppendField>
void AppendRow(const std::array<std::string_view, 6>& fields, char separator,
               std::string_view lineEnd, AppendField appendField, std::string* out) {
  for (size_t at = 0; at < fields.size(); ++at) {
    if (at > 0) out->push_back(separator);
    appendField(fields[at], out);
  }
  out->append(lineEnd);
}

}  // namespace

bool ParseHitFormat(std::string_view name, HitFormat* format) {
  // Names are matched through HitFormatName, so they are spelled in one place; a new format must
  // also join this list to be recognised.
  for (const HitFormat candidate : {HitFormat::kJsonLines, HitFormat::kCsv, HitFormat::kTsv}) {
    if (name == HitFormatName(candidate)) {
      *format = candidate;
      return true;
    }
  }
  return false;
}

std::string_view HitFormatName(HitFormat format) {
  switch (format) {
    case HitFormat::kJsonLines:
      return "jsonl";
    case HitFormat::kCsv:
      return "csv";
    case HitFormat::kTsv:
      return "tsv";
  }
  return "";
}

void AppendHitHeader(HitFormat format, std::string* out) {
  switch (format) {
    case HitFormat::kJsonLines:
      return;
    case HitFormat::kCsv:
      AppendRow(kFieldNames, ',', "\r\n", AppendCsvField, out);
      return;
    case HitFormat::kTsv:
      AppendRow(kFieldNames, '\t', "\n", AppendTsvField, out);
      return;
  }
}

void AppendHit(HitFormat format, const FoundHit& hit, std::string* out) {
  std::array<char, 16> record;
  const std::array<std::string_view, 6> fields = HitFields(hit, &record);
  switch (format) {
    case HitFormat::kJsonLines:
      for (size_t at = 0; at < fields.size(); ++at) {
        out->append(at == 0 ? "{" : ",");
        AppendJsonString(kFieldNames[at], JsonEscapes::kUnicode, out);
        out->push_back(':');
        AppendJsonString(fields[at], JsonEscapes::kUnicode, out);
      }
      out->append("}\n");
      return;
    case HitFormat::kCsv:
      AppendRow(fields, ',', "\r\n", AppendCsvField, out);
      return;
    case HitFormat::kTsv:
      AppendRow(fields, '\t', "\n", AppendTsvField, out);
      return;
  }
}

}  // namespace pavex::hitformats
