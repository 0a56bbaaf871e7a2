#include "host/tools/search_report.h"

#include <algorithm>
#include <cstdio>

#include "host/tools/display_width.h"

namespace pavex::host {
namespace {

constexpr char kIndent[] = "  ";
constexpr char kGap[] = "  ";
constexpr char kNumberHeading[] = "记录";
constexpr char kFieldHeading[] = "字段";
constexpr char kValueHeading[] = "值";

// VALUE with control characters written as escapes, so that a value with a
// line break or a tab keeps the table's lines and columns whole.
std::string Shown(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (const char ch : value) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7F) {
      text.push_back(ch);
    } else if (ch == '\n') {
      text += "\\n";
    } else if (ch == '\r') {
      text += "\\r";
    } else if (ch == '\t') {
      text += "\\t";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text;
}

std::string TableLine(std::string_view number, int numberWidth, std::string_view field,
                      int fieldWidth, std::string_view value) {
  std::string line = kIndent + Padded(number, numberWidth, Align::kRight) + kGap +
                     Padded(field, fieldWidth) + kGap + std::string(value);
  // No blanks at the end of a line whose value is narrower than its column.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\n";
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
  return Shown(description) + "（" + Shown(table) + "）\n" +
         TableLine(kNumberHeading, layout.numberWidth, kFieldHeading, layout.fieldWidth,
                   kValueHeading);
}

void AppendRecordLines(const FoundRecord& record, const TableLayout& layout, std::string* out) {
  std::string number = std::to_string(record.number);
  for (const FoundValue& value : record.values) {
    *out += TableLine(number, layout.numberWidth, Shown(value.description), layout.fieldWidth,
                      Shown(value.value));
    number.clear();  // the number stands on the record's first line only
  }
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
