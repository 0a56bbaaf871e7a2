/*
 * Runs a script line by line: runLine() parses the line, and execute() runs the value through the
 * one command table that the three command groups fill. A command's completion line is written
 * last, after the lines the command caused.
 */
#include "host/script/script_runner.h"

#include <exception>
#include <iostream>

namespace pavex::host {

ScriptRunner::ScriptRunner(LineSink& out, ui::Platform* windows)
    : out_(out), ui_(out, windows), database_(out), component_(out, *this) {
  ui_.addTo(table_);
  database_.addTo(table_);
  component_.addTo(table_);
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::runLine(std::string_view line) {
  const ParsedLine parsed = ParseLine(line);
  switch (parsed.kind) {
    case LineKind::kSkip:
      return;
    case LineKind::kMalformed:
      out_.write(CompletionLine(Outcome::failed(parsed.error)));
      return;
    case LineKind::kValue:
      execute(parsed.value);
      return;
  }
}

void ScriptRunner::execute(const nlohmann::ordered_json& command) {
  Outcome outcome;
  try {
    outcome = table_.run(command);
  } catch (const std::exception& e) {
    // An exception becomes an error line, so the run goes on.
    outcome = Outcome::failed(std::string("internal error: ") + e.what());
  }
  out_.write(CompletionLine(outcome));
}

}  // namespace pavex::host
