// The component as a late-bound host reaches it: created by its programmatic
// identifier through the class factory, called by method name through its
// dispatch interface, its events received through a dispatch sink.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pavex/text/text.h"

namespace pavex::host {

// One argument of an event as the component raised it. Its text is a view
// of the component's own UTF-16, valid only during the call it is passed to.
struct EventArgument {
  enum class Kind { kNull, kBoolean, kInteger, kReal, kText };
  Kind kind = Kind::kNull;
  bool boolean = false;      // kBoolean
  std::int32_t integer = 0;  // kInteger
  double real = 0;           // kReal
  std::u16string_view text;  // kText
};

// The argument as JSON: a text as UTF-8, the others as their JSON values.
inline nlohmann::ordered_json ToJson(const EventArgument& argument) {
  switch (argument.kind) {
    case EventArgument::Kind::kBoolean:
      return argument.boolean;
    case EventArgument::Kind::kInteger:
      return argument.integer;
    case EventArgument::Kind::kReal:
      return argument.real;
    case EventArgument::Kind::kText:
      return text::toUtf8(argument.text);
    case EventArgument::Kind::kNull:
      break;
  }
  return nullptr;
}

// Receives the events of an instance as they are raised, with their
// arguments in declared order and nothing converted: for a host that writes
// every value out and does best to turn it into its own text at once.
class EventReceiver {
 public:
  virtual ~EventReceiver() = default;
  virtual void receive(std::string_view name, std::span<const EventArgument> args) = 0;
};

// Receives the events of an instance, with their arguments in declared order
// (strings as UTF-8, newRecord as a JSON boolean).
class EventListener : public EventReceiver {
 public:
  virtual void event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) = 0;
  // Converts the arguments with ToJson and calls event().
  void receive(std::string_view name, std::span<const EventArgument> args) final {
    std::vector<nlohmann::ordered_json> values;
    values.reserve(args.size());
    for (const EventArgument& arg : args) values.push_back(ToJson(arg));
    event(std::string(name), values);
  }
};

// How the last search ended for one system (the component's
// IVornSearchOutcome), in UTF-8.
struct SystemOutcome {
  std::string table;        // the main table, upper case
  std::string description;  // as registered
  // "complete", or why not: "unsafe-name", "fields-unreadable",
  // "statement-failed", "fetch-failed", "connection-lost", "stopped",
  // "not-searched".
  std::string end;
  std::string reason;  // as a person reads it; "" when complete

  bool complete() const { return end == "complete"; }
};

struct CallResult {
  bool ok = true;
  nlohmann::ordered_json value;  // the method's result, or null
  std::string error;             // when !ok: the method's error as a person reads it
};

// One created instance. Destroying it drops the host's references (and its
// subscription), so that the instance ends unless it is still running one of
// its own methods further up the stack; it is safe to destroy from inside an
// event handler of the instance.
class ComponentObject {
 public:
  virtual ~ComponentObject() = default;
  // Calls a method by name with JSON arguments converted to the parameter
  // types: strings, integers, booleans.
  virtual CallResult call(std::string_view method,
                          const std::vector<nlohmann::ordered_json>& args) = 0;
  // The state as JSON text ("instance", "frmSet", "results", "frmState"), or
  // nothing for an unknown `what`.
  virtual std::optional<std::string> inspect(std::string_view what) = 0;
  // How far the last search got with each system, in the order the search
  // met them, or nothing when the instance cannot tell.
  virtual std::optional<std::vector<SystemOutcome>> lastSearchOutcome() { return std::nullopt; }
};

// How an instance is made.
enum class Activation {
  // From the class factory of the component library this program is linked
  // with: the registration store is neither read nor written, so a tool
  // always runs the component it was built with.
  kOwnLibrary,
  // By the programmatic identifier through the registration store, as a
  // late-bound host does, registering the component first if it is not
  // registered (the scripted host's `create`).
  kByProgId,
};

// Creates an instance of Pavex.TeskCLS_VornSearch as ACTIVATION says and
// subscribes `listener` to its events, which reach it on the instance's
// thread while the instance raises them. nullptr with *error set when it
// cannot; an error of the registration store names the store's file and how
// to mend it.
std::unique_ptr<ComponentObject> createComponent(EventReceiver& listener, Activation activation,
                                                 std::string* error);

}  // namespace pavex::host
