#include "host/script/json_lines.h"

namespace pavex::host {
namespace {

constexpr std::string_view kBlank = " \t\r\f\v";

}  // namespace

ParsedLine ParseLine(std::string_view line) {
  ParsedLine parsed;
  const size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos || line[first] == '#') return parsed;
  try {
    parsed.value = nlohmann::ordered_json::parse(line);
    parsed.kind = LineKind::kValue;
  } catch (const nlohmann::ordered_json::parse_error& e) {
    parsed.kind = LineKind::kMalformed;
    parsed.error = "malformed line: not JSON at byte " + std::to_string(e.byte);
  }
  return parsed;
}

std::string DumpLine(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false,
                    nlohmann::ordered_json::error_handler_t::replace);
}

void StreamLineSink::write(const nlohmann::ordered_json& line) {
  out_ << DumpLine(line) << '\n';
  out_.flush();
}

}  // namespace pavex::host
