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

SystemHits::SystemHits(std::string description, std::string table)
    : description_(std::move(description)), table_(std::move(table)) {}

void SystemHits::addValue(RecordStart start, FoundValue value) {
  if (start == RecordStart::kNewRecord || records_.empty()) {
    FoundRecord& record = records_.emplace_back();
    record.number = static_cast<int>(records_.size());
  }
  records_.back().values.push_back(std::move(value));
  ++valueCount_;
}

void SearchTotals::add(const SystemHits& hits) {
  ++systems;
  records += static_cast<int>(hits.records().size());
  values += hits.valueCount();
}

std::string FormatSystemHits(const SystemHits& hits) {
  std::string text = Shown(hits.description()) + "（" + Shown(hits.table()) + "）：" +
                     std::to_string(hits.records().size()) + " 条记录，" +
                     std::to_string(hits.valueCount()) + " 个值\n";
  if (hits.records().empty()) return text;

  int numberWidth = std::max(DisplayWidth(kNumberHeading),
                             DisplayWidth(std::to_string(hits.records().back().number)));
  int fieldWidth = DisplayWidth(kFieldHeading);
  for (const FoundRecord& record : hits.records()) {
    for (const FoundValue& value : record.values) {
      fieldWidth = std::max(fieldWidth, DisplayWidth(Shown(value.description)));
    }
  }
  text += TableLine(kNumberHeading, numberWidth, kFieldHeading, fieldWidth, kValueHeading);
  for (const FoundRecord& record : hits.records()) {
    std::string number = std::to_string(record.number);
    for (const FoundValue& value : record.values) {
      text +=
          TableLine(number, numberWidth, Shown(value.description), fieldWidth, Shown(value.value));
      number.clear();  // the number stands on the record's first line only
    }
  }
  return text;
}

std::string FormatSummary(std::string_view phrase, const SearchTotals& totals, SearchEnd end) {
  std::string text = "搜索“" + Shown(phrase) + "”：" + std::to_string(totals.systems) + " 个系统，";
  if (totals.records == 0) {
    text += "未找到匹配的记录";
  } else {
    text += "共 " + std::to_string(totals.records) + " 条记录，" + std::to_string(totals.values) +
            " 个值";
  }
  text += end == SearchEnd::kCancelled ? "（已取消，结果不完整）。\n" : "。\n";
  return text;
}

std::string FormatProgress(const SearchTotals& totals, std::string_view systemDescription) {
  return "已找到 " + std::to_string(totals.records) + " 条记录，" + std::to_string(totals.values) +
         " 个值，正在搜索" + Shown(systemDescription) + " ...";
}

}  // namespace pavex::host
