#include "host/tools/search_report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hitformats/json_string.h"
#include "hitformats/utf8_writer.h"
#include "host/tools/display_width.h"

namespace pavex::host {
namespace {

constexpr char kIndent[] = "  ";
constexpr char kGap[] = "  ";
constexpr char kNumberHeading[] = "记录";
constexpr char kFieldHeading[] = "字段";
constexpr char kValueHeading[] = "值";

// Whether BYTE is a control character, which the table writes as an escape.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The place of the first control character of VALUE at or after FROM, or its
// size. Eight bytes are looked at in one step while none of them can be one
// (a byte below 0x20, or 0x7F: one below 1 once 0x7F is taken from it).
size_t NextControl(std::string_view value, size_t from) {
  constexpr std::uint64_t kEach = 0x0101010101010101, kHigh = 0x8080808080808080;
  size_t at = from;
  for (; at + 8 <= value.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, value.data() + at, 8);
    const std::uint64_t deletes = word ^ (kEach * 0x7F);
    if ((((word - kEach * 0x20) & ~word) | ((deletes - kEach) & ~deletes)) & kHigh) break;
  }
  for (; at < value.size(); ++at) {
    if (IsControl(static_cast<unsigned char>(value[at]))) return at;
  }
  return value.size();
}

// Writes the escape of the control character BYTE at OUT (four bytes at
// most); returns its end.
char* WriteControl(unsigned char byte, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *out++ = '\\';
  if (const char letter = hitformats::LineEscapeLetter(byte)) {
    *out++ = letter;
    return out;
  }
  *out++ = 'x';
  *out++ = kHex[byte >> 4];
  *out++ = kHex[byte & 0xF];
  return out;
}

// Appends VALUE with control characters written as escapes, so that a value
// with a line break or a tab keeps the table's lines and columns whole.
void AppendShown(std::string_view value, std::string* out) {
  size_t plain = 0;  // the start of the run not yet appended
  for (size_t at = NextControl(value, 0); at < value.size(); at = NextControl(value, plain)) {
    out->append(value, plain, at - plain);
    plain = at + 1;
    char escape[4];
    out->append(escape, static_cast<size_t>(
                            WriteControl(static_cast<unsigned char>(value[at]), escape) - escape));
  }
  out->append(value, plain, value.size() - plain);
}

// Ends the line that began at LINESTART of *out: no blanks at the end of a
// line whose value is narrower than its column.
void EndLine(size_t lineStart, std::string* out) {
  const size_t end = out->find_last_not_of(' ');
  out->resize(end == std::string::npos || end < lineStart ? lineStart : end + 1);
  out->push_back('\n');
}

std::string Shown(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  AppendShown(value, &text);
  return text;
}

// Appends TEXT padded to WIDTH display columns as ALIGN says.
void AppendPadded(std::string_view text, int width, Align align, std::string* out) {
  const int missing = width - DisplayWidth(text);
  if (align == Align::kLeft) out->append(text);
  if (missing > 0) out->append(static_cast<size_t>(missing), ' ');
  if (align == Align::kRight) out->append(text);
}

}  // namespace

TableLayout LayoutFor(const std::vector<std::string>& descriptions) {
  TableLayout layout{DisplayWidth(kNumberHeading), DisplayWidth(kFieldHeading)};
  for (const std::string& description : descriptions) {
    layout.fieldWidth = std::max(layout.fieldWidth, DisplayWidth(Shown(description)));
  }
  return layout;
}

std::string FormatSystemTitle(std::string_view description, std::string_view table,
                              const TableLayout& layout) {
  std::string title = Shown(description) + "（" + Shown(table) + "）\n";
  AppendTableLine(kNumberHeading, FieldColumn(kFieldHeading, layout), kValueHeading, layout,
                  &title);
  return title;
}

void AppendRecordLines(const FoundRecord& record, const TableLayout& layout, std::string* out) {
  std::string number = std::to_string(record.number);
  for (const FoundValue& value : record.values) {
    AppendTableLine(number, FieldColumn(value.description, layout), value.value, layout, out);
    number.clear();  // the number stands on the record's first line only
  }
}

std::string FieldColumn(std::string_view description, const TableLayout& layout) {
  std::string column;
  AppendPadded(Shown(description), layout.fieldWidth, Align::kLeft, &column);
  return column;
}

void AppendTableLine(std::string_view number, std::string_view fieldColumn, std::string_view value,
                     const TableLayout& layout, std::string* out) {
  const size_t start = out->size();
  AppendLineStart(number, fieldColumn, layout, out);
  AppendLineEnd(start, value, out);
}

void AppendLineStart(std::string_view number, std::string_view fieldColumn,
                     const TableLayout& layout, std::string* out) {
  out->append(kIndent);
  AppendPadded(number, layout.numberWidth, Align::kRight, out);
  out->append(kGap);
  out->append(fieldColumn);
  out->append(kGap);
}

void AppendLineEnd(size_t lineStart, std::string_view value, std::string* out) {
  AppendShown(value, out);
  EndLine(lineStart, out);
}

void AppendLineEnd(size_t lineStart, std::u16string_view value, std::string* out) {
  // A control character takes four bytes (\xNN), any other unit three at most.
  const size_t start = out->size();
  out->resize(start + value.size() * 4);
  char* const begin = out->data() + start;
  // The ASCII left as it is: all but the control characters (below U+0020,
  // and U+007F).
  constexpr hitformats::PlainAscii kPlain{0x7F, {0, 0}};
  const char* const end = hitformats::WriteUtf8(value, begin, kPlain, [](char16_t unit, char* at) {
    return WriteControl(static_cast<unsigned char>(unit), at);
  });
  out->resize(start + static_cast<size_t>(end - begin));
  EndLine(lineStart, out);
}

std::string FormatSystemCounts(std::string_view description, std::string_view table, int records,
                               int values) {
  return Shown(description) + "（" + Shown(table) + "）：" + std::to_string(records) + " 条记录，" +
         std::to_string(values) + " 个值\n";
}

std::string FormatSummary(std::string_view phrase, const SearchTotals& totals, SearchEnd end) {
  std::string text = "搜索“" + Shown(phrase) + "”：" + std::to_string(totals.systems) + " 个系统，";
  if (totals.records == 0) {
    text += "未找到匹配的记录";
  } else {
    text += "共 " + std::to_string(totals.records) + " 条记录，" + std::to_string(totals.values) +
            " 个值";
  }
  switch (end) {
    case SearchEnd::kCompleted:
      text += "。\n";
      break;
    case SearchEnd::kCancelled:
      text += "（已取消，结果不完整）。\n";
      break;
    case SearchEnd::kLimited:
      text += "（已达 --limit 的记录数，搜索已停止）。\n";
      break;
  }
  return text;
}

std::string FormatInterrupted(std::string_view phrase) {
  return "搜索“" + Shown(phrase) + "”：已中断，结果不完整。\n";
}

std::string FormatProgress(const SearchTotals& totals, std::string_view systemDescription) {
  return "已找到 " + std::to_string(totals.records) + " 条记录，" + std::to_string(totals.values) +
         " 个值，正在搜索" + Shown(systemDescription) + " ...";
}

}  // namespace pavex::host
