/*
 * Turns the figures of a bench run into text, as an aligned table or as one line of JSON. Both
 * printers send their fractions through Format and take the ratio from CaseResult::ratio(), so
 * they differ in digits, not in the way a ratio is found. For a case without figures the table
 * shows "n/a" and the reason, while the JSON keeps the zeros and adds the reason. Median stands
 * apart and works on plain lists of numbers.
 */
#include "bench/bench_report.h"

#include <algorithm>
#include <cstdio>

namespace pavex::bench {
namespace {

// snprintf writes at most 31 characters and a closing zero; a longer result is cut.
std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Aligns to the right. Text already as wide as the column or wider is kept whole and pushes the
// rest of its line along.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

// Takes a copy, so sorting leaves the caller's order alone. {4, 1, 3, 2} becomes 1, 2, 3, 4 with
// middle 2, and (2 + 3) / 2 gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintTable(const BenchReport& report, std::ostream& out) {
  out << report.title << "\n\n";
  size_t width = 13;  // the names' column, "narrow_double" and a blank at least
  // One more than the longest name keeps a blank before the figures: the 17 letters of
  // "selective_indexed" widen the column to 18.
  for (const CaseResult& c : report.cases) width = std::max(width, c.name.size() + 1);
  out << std::string("case").append(width - 4, ' ')
      << "  component_s    floor_s    ratio   floor\n";
  for (const CaseResult& c : report.cases) {
    std::string name = c.name;
    name.resize(width, ' ');
    // The reason takes the place of comparedWith at the end of the line, and the zero seconds are
    // not shown as if they had been measured.
    if (!c.notApplicable.empty()) {
      out << name << Padded("n/a", 12) << Padded("n/a", 11) << Padded("n/a", 9) << "   "
          << c.notApplicable << '\n';
      continue;
    }
    out << name << Padded(Format("%.4f", c.componentSeconds), 12)
        << Padded(Format("%.4f", c.floorSeconds), 11) << Padded(Format("%.2f", c.ratio()), 9)
        << "   " << c.comparedWith << '\n';
  }
  out << "\nresult list: " << Format("%.1f", report.memoryPerRowBytes)
      << " bytes per row beyond the value's characters (" << report.resultRows
      << " rows of the broad result), " << Format("%.1f", report.resultListMb) << " MiB\n";
  out << "broad search: first value after " << Format("%.1f", report.firstValueMs)
      << " ms; resident " << Format("%.1f", report.startRssMb) << " MiB before, peak "
      << Format("%.1f", report.peakRssMb) << " MiB"
      << (report.peakSinceStart ? "" : " (the process's peak so far: it could not be reset)")
      << "\n";
}

void PrintJson(const BenchReport& report, std::ostream& out) {
  // Seconds to the microsecond and ratios to the thousandth: finer digits are
  // noise between runs. The names and the reasons are plain words, so
  // nothing needs escaping.
  out << "{\"cases\": [";
  for (size_t i = 0; i < report.cases.size(); ++i) {
    const CaseResult& c = report.cases[i];
    out << (i ? ", " : "") << "{\"name\": \"" << c.name
        << "\", \"component_s\": " << Format("%.6f", c.componentSeconds)
        << ", \"floor_s\": " << Format("%.6f", c.floorSeconds)
        << ", \"ratio\": " << Format("%.3f", c.ratio());
    if (!c.notApplicable.empty()) out << ", \"not_applicable\": \"" << c.notApplicable << '"';
    // The default of -1 means that no lines were counted, so the key is left out; a count of 0 is
    // a result and is printed.
    if (c.valueLines >= 0) out << ", \"value_lines\": " << c.valueLines;
    out << "}";
  }
  out << "], \"memory_per_row_bytes\": " << Format("%.1f", report.memoryPerRowBytes)
      << ", \"result_list_mb\": " << Format("%.1f", report.resultListMb)
      << ", \"first_value_ms\": " << Format("%.2f", report.firstValueMs)
      << ", \"peak_rss_mb\": " << Format("%.1f", report.peakRssMb)
      << ", \"start_rss_mb\": " << Format("%.1f", report.startRssMb) << "}\n";
}

}  // namespace pavex::bench
