// The component as a late-bound host uses it: the commands "create",
// "select", "release", the seven methods by name, "inspect" and "on", and
// the printing of every instance's events with the handlers armed for them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/client/component_client.h"
#include "host/script/armed_handlers.h"
#include "host/script/command_table.h"
#include "host/script/json_lines.h"

namespace pavex::host {

class ComponentCommands final : public EventReceiver {
 public:
  // EXECUTOR runs the commands of the armed handlers.
  ComponentCommands(LineSink& out, CommandExecutor& executor);
  // Releases every instance still held, oldest first.
  ~ComponentCommands() override;
  ComponentCommands(const ComponentCommands&) = delete;
  ComponentCommands& operator=(const ComponentCommands&) = delete;

  void addTo(CommandTable& table);

  // Prints ["event", NAME, ARGS...], then runs the commands due at this
  // raising. Never throws.
  void receive(std::string_view name, std::span<const EventArgument> args) override;

 private:
  Outcome create();
  Outcome select(int number);
  Outcome release();
  Outcome callMethod(const CommandArgs& args);
  Outcome inspect(const std::string& what);
  Outcome arm(const CommandArgs& args);

  LineSink& out_;
  CommandExecutor& executor_;
  // Instances by number; a released one is gone from here.
  std::map<int, std::unique_ptr<ComponentObject>> instances_;
  int current_ = 0;  // 0: none
  int created_ = 0;
  ArmedHandlers handlers_;
};

}  // namespace pavex::host
