/*
 * Lets a script create component instances, pick one as current, call its methods and react to its
 * events. Commands arrive through the table and act on the instance current_ names; events come
 * back through receive, which prints them and executes the commands due. Those commands may enter
 * this class again while a method is still running, so instances leave the map before they end.
 * The armed handlers are shared by all instances, and an event from any of them counts.
 */
#include "host/script/component_commands.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>

namespace pavex::host {
namespace {

// Each name serves both as the script's command and as the name passed to the instance's call, so
// its spelling must be the component's own.
constexpr std::string_view kMethods[] = {
    "Init",           "AddChooseItem", "remvoeChooseItem", "FieldsSet",
    "SearchInResult", "SearchSystem",  "cancelSearching",
};

// Limits what "on" accepts; receive prints and counts whatever name it is given.
constexpr std::string_view kEvents[] = {
    "LoadingFields",         "LoadFinishFields",     "LoadFinishSelectedFields",
    "LoadingSelectedFields", "StartSearchMainTable", "SearchInfo",
};

bool IsEvent(const std::string& name) {
  return std::find(std::begin(kEvents), std::end(kEvents), name) != std::end(kEvents);
}

}  // namespace

ComponentCommands::ComponentCommands(LineSink& out, CommandExecutor& executor)
    : out_(out), executor_(executor) {}

ComponentCommands::~ComponentCommands() {
  // Numbers only grow, so begin() is the oldest. It is looked up afresh each round because an
  // ending may change the map. Emptying it here, in the body, also keeps handlers_ alive for
  // events raised meanwhile; as a later member it would be destroyed before instances_.
  while (!instances_.empty()) {
    // Taken out of the map first: ending an instance may reach back here.
    std::unique_ptr<ComponentObject> instance = std::move(instances_.begin()->second);
    instances_.erase(instances_.begin());
    instance.reset();
  }
}

// The functions hold this, so the object must outlive any use of the table.
void ComponentCommands::addTo(CommandTable& table) {
  table.add("create", {}, [this](const CommandArgs&) { return create(); });
  table.add("select", {{ArgKind::kInteger, "N"}},
            [this](const CommandArgs& args) { return select(args.integer(0)); });
  table.add("release", {}, [this](const CommandArgs&) { return release(); });
  table.add("inspect", {{ArgKind::kText, "WHAT"}},
            [this](const CommandArgs& args) { return inspect(args.text(0)); });
  table.add("on",
            {{ArgKind::kText, "EVENT"}, {ArgKind::kInteger, "N"}, {ArgKind::kCommand, "COMMAND"}},
            [this](const CommandArgs& args) { return arm(args); });
  for (std::string_view method : kMethods) {
    // Unchecked: the arguments go on to the instance, whose answer decides whether they fit.
    table.addUnchecked(std::string(method),
                       [this](const CommandArgs& args) { return callMethod(args); });
  }
}

void ComponentCommands::receive(std::string_view name, std::span<const EventArgument> args) {
  try {
    out_.writeEvent(name, args);
    // raise returns its own list, so a command that arms another handler does not disturb this
    // loop. An exception from one command drops the rest of those due.
    for (const nlohmann::ordered_json& command : handlers_.raise(name)) executor_.execute(command);
  } catch (const std::exception& e) {
    // Nothing may cross back into the component.
    out_.flush();
    std::cerr << "pavex host: event " << name << ": " << e.what() << '\n';
  }
}

Outcome ComponentCommands::create() {
  std::string error;
  std::unique_ptr<ComponentObject> instance = createComponent(*this, Activation::kByProgId, &error);
  if (!instance) return Outcome::failed("create: " + error);
  // Counted only after success, and never reused: after creating 1 and 2 and releasing 2, the next
  // is 3.
  const int number = ++created_;
  instances_.emplace(number, std::move(instance));
  current_ = number;
  return Outcome::done(number);
}

Outcome ComponentCommands::select(int number) {
  // An unknown number leaves the current instance as it was. Numbers start at 1, so 0 cannot be
  // selected.
  if (instances_.count(number) == 0) {
    return Outcome::failed("select: no instance " + std::to_string(number));
  }
  current_ = number;
  return Outcome::done();
}

Outcome ComponentCommands::release() {
  const auto instance = instances_.find(current_);
  if (instance == instances_.end()) return Outcome::failed("release: no current instance");
  // Out of the map before it ends, so that whatever its end causes sees it
  // gone; the instance may be inside one of its own methods further up.
  std::unique_ptr<ComponentObject> released = std::move(instance->second);
  instances_.erase(instance);
  // Cleared before the instance ends, so that a selection made by a command run during the ending
  // is kept. No other instance takes its place: the script must select one.
  current_ = 0;
  released.reset();
  return Outcome::done();
}

Outcome ComponentCommands::callMethod(const CommandArgs& args) {
  const auto instance = instances_.find(current_);
  if (instance == instances_.end()) return Outcome::failed(args.name() + ": no current instance");
  // The object may be released by a handler while the call runs: nothing
  // of it is touched after the call.
  CallResult result = instance->second->call(args.name(), args.all());
  // Uses only the result, which is a local value and outlives the instance.
  if (!result.ok) return Outcome::failed(std::move(result.error));
  return Outcome::done(std::move(result.value));
}

Outcome ComponentCommands::inspect(const std::string& what) {
  const auto instance = instances_.find(current_);
  if (instance == instances_.end()) return Outcome::failed("inspect: no current instance");
  std::optional<std::string> state = instance->second->inspect(what);
  if (!state) return Outcome::failed("inspect: nothing to inspect named " + what);
  // Parsed without exceptions, so text that is not JSON turns into a discarded value and a failed
  // outcome.
  nlohmann::ordered_json value =
      nlohmann::ordered_json::parse(*state, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return Outcome::failed("inspect: the instance gave no JSON");
  return Outcome::done(std::move(value));
}

// The table has already checked the kinds; this adds the event's name and the range. The armed
// command's own name is not looked up here.
Outcome ComponentCommands::arm(const CommandArgs& args) {
  const std::string event = args.text(0);
  if (!IsEvent(event)) return Outcome::failed("on: no event named " + event);
  const int count = args.integer(1);
  // Keeps the handlers' precondition, which they only assert.
  if (count < 1) return Outcome::failed("on: N must be 1 or more");
  handlers_.arm(event, count, args.at(2));
  return Outcome::done();
}

}  // namespace pavex::host
