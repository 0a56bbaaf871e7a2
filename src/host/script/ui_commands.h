// The person at the screen, the clock and the screen: the commands "ui",
// "clock", "wait", "screen" and "until", over the host's platform.
#pragma once

#include "host/script/command_table.h"
#include "host/script/host_platform.h"
#include "host/script/json_lines.h"

namespace pavex::host {

// Installs its platform on this thread's desktop for its lifetime; the
// component's windows must be gone or no longer need it when this ends.
class UiCommands {
 public:
  // WINDOWS: as for HostPlatform.
  explicit UiCommands(LineSink& out, ui::Platform* windows = nullptr);
  ~UiCommands();
  UiCommands(const UiCommands&) = delete;
  UiCommands& operator=(const UiCommands&) = delete;

  void addTo(CommandTable& table);

 private:
  Outcome postInput(const CommandArgs& args);
  Outcome setClock(const CommandArgs& args);
  Outcome wait(const CommandArgs& args);
  Outcome setScreen(const CommandArgs& args);
  Outcome until(const CommandArgs& args);

  HostPlatform platform_;
};

}  // namespace pavex::host
