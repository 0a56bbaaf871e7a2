/*
 * Parses written hits back into rows, with a strict reader for each format. ReadHits empties the
 * rows and picks the reader: JSON lines go through the nlohmann parser one line at a time, while
 * CSV and TSV share a table loop that is handed a record parser. The parsers cut what they have
 * read off the front of the text, and the loops go on until it is empty. The first bad record ends
 * the reading, with the rows before it left in the output.
 */
#include "hitformats/testing/hit_reader_test_util.h"

#include <array>

#include <nlohmann/json.hpp>

namespace pavex::hitformats {
namespace {

using Fields = std::vector<std::string>;

// Serves as the table header and as the required JSON key order; RowOf relies on the same
// positions.
const Fields kHeader = {"system", "table", "record", "field", "description", "value"};

// Indexes without a check, so callers must first make sure that there are six fields.
HitRow RowOf(const Fields& fields) {
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

// Empty text is a success with no rows, whereas ReadTable fails on it for want of a header.
bool ReadJsonLines(std::string_view text, std::vector<HitRow>* rows, std::string* error) {
  size_t line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      *error = "line " + std::to_string(line) + " has no line end";
      return false;
    }
    // ordered_json keeps the keys as written, which the order check below needs. A parse failure
    // gives a discarded value, which is not an object and so ends in the error below.
    const nlohmann::ordered_json object =
        nlohmann::ordered_json::parse(text.substr(0, end), nullptr, /*allow_exceptions=*/false);
    text.remove_prefix(end + 1);
    Fields fields;
    if (object.is_object()) {
      for (const auto& [key, value] : object.items()) {
        // The number of fields taken so far is the position of the key expected next. A seventh
        // key fails the size test, and clearing the fields makes the count check below report the
        // line.
        if (fields.size() < kHeader.size() && key == kHeader[fields.size()] && value.is_string()) {
          fields.push_back(value.get<std::string>());
        } else {
          fields.clear();
          break;
        }
      }
    }
    if (fields.size() != kHeader.size()) {
      *error = "line " + std::to_string(line) + " is not an object of the six text keys in order";
      return false;
    }
    rows->push_back(RowOf(fields));
  }
  return true;
}

// One RFC 4180 record from the front of *text; false when it is malformed.
bool TakeCsvRecord(std::string_view* text, Fields* fields) {
  fields->assign(1, std::string());
  size_t at = 0;
  for (;;) {
    // Fetched anew on each pass, because emplace_back may move the fields.
    std::string& field = fields->back();
    if (at < text->size() && (*text)[at] == '"') {
      // Inside quotes, commas and line ends are data and a doubled quote is one quote: "a""b",c
      // gives a"b and c.
      for (++at;; ++at) {
        if (at >= text->size()) return false;
        if ((*text)[at] != '"') {
          field.push_back((*text)[at]);
        } else if (at + 1 < text->size() && (*text)[at + 1] == '"') {
          field.push_back('"');
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      // A quote within an unquoted field stops this loop and then fails the line end check.
      while (at < text->size() && (*text)[at] != ',' && (*text)[at] != '\r' &&
             (*text)[at] != '\n' && (*text)[at] != '"') {
        field.push_back((*text)[at++]);
      }
    }
    if (at < text->size() && (*text)[at] == ',') {
      ++at;
      fields->emplace_back();
      continue;
    }
    if (text->substr(at, 2) != "\r\n") return false;
    text->remove_prefix(at + 2);
    return true;
  }
}

bool TakeTsvRecord(std::string_view* text, Fields* fields) {
  const size_t end = text->find('\n');
  if (end == std::string_view::npos) return false;
  const std::string_view line = text->substr(0, end);
  text->remove_prefix(end + 1);
  fields->assign(1, std::string());
  for (size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '\t') {
      fields->emplace_back();
    } else if (c == '\r') {
      // A raw CR is refused, so a table with CRLF line ends does not pass.
      return false;
    } else if (c != '\\') {
      // A backslash takes the next character with it: the characters \\t read as a backslash and
      // the letter t, not as a tab.
      fields->back().push_back(c);
    } else if (++at < line.size()) {
      const char escaped = line[at];
      static constexpr std::array<std::pair<char, char>, 4> kEscapes = {
          {{'t', '\t'}, {'n', '\n'}, {'r', '\r'}, {'\\', '\\'}}};
      bool known = false;
      for (const auto& [name, meaning] : kEscapes) {
        if (escaped == name) {
          fields->back().push_back(meaning);
          known = true;
        }
      }
      if (!known) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReadTable(std::string_view text, bool (*takeRecord)(std::string_view*, Fields*),
               std::vector<HitRow>* rows, std::string* error) {
  Fields fields;
  // Runs at least once, so that empty text fails as a missing header. The count is of records, as
  // a quoted CSV field may span several lines.
  for (size_t line = 1; !text.empty() || line == 1; ++line) {
    if (!takeRecord(&text, &fields)) {
      *error = "record " + std::to_string(line) + " is malformed";
      return false;
    }
    if (line == 1) {
      if (fields != kHeader) {
        *error = "the header is not system, table, record, field, description, value";
        return false;
      }
    } else if (fields.size() != kHeader.size()) {
      *error =
          "record " + std::to_string(line) + " has " + std::to_string(fields.size()) + " fields";
      return false;
    } else {
      rows->push_back(RowOf(fields));
    }
  }
  return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const HitRow& row) {
  return out << '{' << row.system << " | " << row.table << " | " << row.record << " | " << row.field
             << " | " << row.description << " | " << row.value << '}';
}

bool ReadHits(HitFormat format, std::string_view text, std::vector<HitRow>* rows,
              std::string* error) {
  rows->clear();
  switch (format) {
    case HitFormat::kJsonLines:
      return ReadJsonLines(text, rows, error);
    case HitFormat::kCsv:
      return ReadTable(text, TakeCsvRecord, rows, error);
    case HitFormat::kTsv:
      return ReadTable(text, TakeTsvRecord, rows, error);
  }
  return false;
}

}  // namespace pavex::hitformats
