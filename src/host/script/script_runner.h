// The scripted host: runs the commands of a script, one JSON array a line,
// and prints what happens as JSON Lines.
//
// Every command prints the lines it causes (events, traces, the lines of
// the commands that handlers armed with "on" run inside the events), then
// exactly one completion line, ["done", VALUE] or ["error", MESSAGE]. A line
// that is not a command prints one error line; the run goes on.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/script/command_table.h"
#include "host/script/component_commands.h"
#include "host/script/db_commands.h"
#include "host/script/json_lines.h"
#include "host/script/ui_commands.h"

namespace pavex::host {

// One run. It takes this thread's desktop and the database-access library's
// trace hook for its lifetime, so one runner exists at a time.
class ScriptRunner final : public CommandExecutor {
 public:
  // WINDOWS, when given, shows the component's forms (see HostPlatform).
  explicit ScriptRunner(LineSink& out, ui::Platform* windows = nullptr);
  ~ScriptRunner() override;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs one line of a script; blank lines and comments print nothing.
  void runLine(std::string_view line);

  // Runs COMMAND and prints its lines and its completion line. Never throws.
  void execute(const nlohmann::ordered_json& command) override;

 private:
  LineSink& out_;
  CommandTable table_;
  // In this order: the platform is in place before any instance exists, and
  // the instances end before the connections close and the platform goes.
  UiCommands ui_;
  DatabaseCommands database_;
  ComponentCommands component_;
};

}  // namespace pavex::host
