/*
 * Registers the script commands that give input, time and screen size to the component, and
 * carries them out on one platform object. The constructor puts that platform on the current
 * desktop and the destructor takes it off again. The registered lambdas hold this object's
 * address, so it must outlive every use of the table. The handlers refuse bad values before they
 * touch the platform.
 */
#include "host/script/ui_commands.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "host/script/ui_input.h"
#include "pavex/ui/desktop.h"

namespace pavex::host {

UiCommands::UiCommands(LineSink& out, ui::Platform* windows) : platform_(out, windows) {
  ui::Desktop::current().setPlatform(&platform_);
}

UiCommands::~UiCommands() { ui::Desktop::current().setPlatform(nullptr); }

void UiCommands::addTo(CommandTable& table) {
  // The number and kinds of the words depend on the action, so they are not declared here;
  // ParseUiInput checks them.
  table.addUnchecked("ui", [this](const CommandArgs& args) { return postInput(args); });
  table.add("clock", {{ArgKind::kNumber, "SECONDS"}},
            [this](const CommandArgs& args) { return setClock(args); });
  table.add("wait", {{ArgKind::kNumber, "SECONDS"}},
            [this](const CommandArgs& args) { return wait(args); });
  table.add("screen", {{ArgKind::kNumber, "WIDTH"}, {ArgKind::kNumber, "HEIGHT"}},
            [this](const CommandArgs& args) { return setScreen(args); });
  table.add("until", {{ArgKind::kNumber, "UNIX_SECONDS"}},
            [this](const CommandArgs& args) { return until(args); });
}

Outcome UiCommands::postInput(const CommandArgs& args) {
  std::vector<nlohmann::ordered_json> words = args.all();
  ui::InputMessage message;
  std::string error;
  if (!ParseUiInput(words, &message, &error)) return Outcome::failed(std::move(error));
  // The words are remembered only once they have parsed, so a refused line gets no id. They are
  // moved away here, after their last use.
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
  // Exactly 86400 still passes. The limit is the one ParseUiInput applies to an input wait.
  if (seconds > kLongestWait) {
    return Outcome::failed("wait: SECONDS must not be above 86400 (one day)");
  }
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

// ["until", UNIX_SECONDS]: holds the host until the real time (seconds since
// 1970-01-01 UTC, fractions allowed) has come, whatever the component's
// clock says; at once when it has passed. Several hosts given one instant
// act at the same moment, as users at their own desks do (the tests of
// concurrent saves hold each host there inside the dialog).
Outcome UiCommands::until(const CommandArgs& args) {
  // Keeps a mistaken instant from holding the host for long: one given in milliseconds, for
  // example, is refused at once.
  constexpr double kAtMostAhead = 60;
  const std::chrono::duration<double> at(args.number(0));
  // The system clock is needed because the instant is a real time shared by several hosts; a
  // steady clock has no common starting point.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  if (at - now > std::chrono::duration<double>(kAtMostAhead)) {
    return Outcome::failed("until: UNIX_SECONDS is more than 60 seconds ahead");
  }
  if (at > now) {
    // The cast turns fractional seconds into the clock's own ticks. It cannot overflow, as the
    // instant is in the future here and at most about 60 seconds ahead.
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(at)));
  }
  return Outcome::done();
}

}  // namespace pavex::host
