#include "host/script/ui_commands.h"

#include <string>
#include <utility>

#include "host/script/ui_input.h"
#include "pavex/ui/desktop.h"

namespace pavex::host {

UiCommands::UiCommands(LineSink& out, ui::Platform* windows) : platform_(out, windows) {
  ui::Desktop::current().setPlatform(&platform_);
}

UiCommands::~UiCommands() { ui::Desktop::current().setPlatform(nullptr); }

void UiCommands::addTo(CommandTable& table) {
  table.addUnchecked("ui", [this](const CommandArgs& args) { return postInput(args); });
  table.add("clock", {{ArgKind::kNumber, "SECONDS"}},
            [this](const CommandArgs& args) { return setClock(args); });
  table.add("wait", {{ArgKind::kNumber, "SECONDS"}},
            [this](const CommandArgs& args) { return wait(args); });
  table.add("screen", {{ArgKind::kNumber, "WIDTH"}, {ArgKind::kNumber, "HEIGHT"}},
            [this](const CommandArgs& args) { return setScreen(args); });
}

Outcome UiCommands::postInput(const CommandArgs& args) {
  std::vector<nlohmann::ordered_json> words = args.all();
  ui::InputMessage message;
  std::string error;
  if (!ParseUiInput(words, &message, &error)) return Outcome::failed(std::move(error));
  message.id = platform_.rememberInput(std::move(words));
  ui::Desktop::current().post(std::move(message));
  return Outcome::done();
}

Outcome UiCommands::setClock(const CommandArgs& args) {
  const double seconds = args.number(0);
  if (seconds < 0) return Outcome::failed("clock: SECONDS must not be below 0");
  platform_.setClock(seconds);
  return Outcome::done();
}

Outcome UiCommands::wait(const CommandArgs& args) {
  const double seconds = args.number(0);
  if (seconds < 0) return Outcome::failed("wait: SECONDS must not be below 0");
  platform_.wait(seconds);
  return Outcome::done();
}

Outcome UiCommands::setScreen(const CommandArgs& args) {
  const double width = args.number(0);
  const double height = args.number(1);
  if (width <= 0 || height <= 0) {
    return Outcome::failed("screen: WIDTH and HEIGHT must be above 0");
  }
  platform_.setScreenSize(ui::ScreenSize{width, height});
  return Outcome::done();
}

}  // namespace pavex::host
