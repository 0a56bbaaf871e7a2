/*
 * Checks script commands against their declared parameters and dispatches them to the registered
 * functions. The table's run wraps the JSON in a CommandArgs view, finds the entry by name, tests
 * the argument count and then each kind, and only then calls the function. The typed getters do no
 * checking of their own and lean on that order. Refusals and results alike come back as an
 * Outcome, which CompletionLine turns into the array to print.
 */
#include "host/script/command_table.h"

#include <cassert>
#include <limits>
#include <utility>

namespace pavex::host {
namespace {

// Unsigned values are compared as unsigned first, since one above the 64-bit signed range would
// change its value on conversion. So 2147483647 fits and 2147483648 does not. A number stored as
// floating point is refused, even 3.0.
bool IsInt32(const nlohmann::ordered_json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  }
  if (!value.is_number_integer()) return false;
  const auto n = value.get<std::int64_t>();
  return n >= std::numeric_limits<std::int32_t>::min() &&
         n <= std::numeric_limits<std::int32_t>::max();
}

// No conversion between kinds: the string "1" is not a number and the number 1 is not a boolean.
// An integer does pass as kNumber.
bool Fits(ArgKind kind, const nlohmann::ordered_json& value) {
  switch (kind) {
    case ArgKind::kText:
      return value.is_string();
    case ArgKind::kInteger:
      return IsInt32(value);
    case ArgKind::kNumber:
      return value.is_number();
    case ArgKind::kBoolean:
      return value.is_boolean();
    case ArgKind::kCommand:
      return IsCommand(value);
  }
  // Reached only by a value outside the enumeration, which then fits nothing.
  return false;
}

const char* KindText(ArgKind kind) {
  switch (kind) {
    case ArgKind::kText:
      return "a string";
    case ArgKind::kInteger:
      return "an integer (32 bits)";
    case ArgKind::kNumber:
      return "a number";
    case ArgKind::kBoolean:
      return "true or false";
    case ArgKind::kCommand:
      return "a command (an array that begins with its name)";
  }
  return "?";
}

// "connect takes TARGET", "release takes no arguments",
// "sql takes DATABASE, STATEMENT".
std::string Usage(const std::string& name, const std::vector<Param>& params) {
  std::string usage = name + " takes ";
  if (params.empty()) return usage + "no arguments";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) usage += ", ";
    usage += params[i].name;
  }
  return usage;
}

// The count is compared first, so at(i) stays in range below. Only the first argument that does
// not fit is reported; no value means all fit.
std::optional<std::string> Mismatch(const CommandArgs& args, const std::vector<Param>& params) {
  if (args.size() != params.size()) return Usage(args.name(), params);
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!Fits(params[i].kind, args.at(i))) {
      return args.name() + ": " + params[i].name + " must be " + KindText(params[i].kind);
    }
  }
  return std::nullopt;
}

}  // namespace

Outcome Outcome::done(nlohmann::ordered_json value) {
  Outcome outcome;
  outcome.value = std::move(value);
  return outcome;
}

Outcome Outcome::failed(std::string message) {
  Outcome outcome;
  outcome.ok = false;
  outcome.error = std::move(message);
  return outcome;
}

nlohmann::ordered_json CompletionLine(const Outcome& outcome) {
  return outcome.ok ? nlohmann::ordered_json::array({"done", outcome.value})
                    : nlohmann::ordered_json::array({"error", outcome.error});
}

bool IsCommand(const nlohmann::ordered_json& value) {
  // The order matters: front() must not be called on an empty array.
  return value.is_array() && !value.empty() && value.front().is_string();
}

CommandArgs::CommandArgs(const nlohmann::ordered_json& command) : command_(command) {
  assert(IsCommand(command));
}

const std::string& CommandArgs::name() const {
  return command_.front().get_ref<const std::string&>();
}

// The name is element 0 and does not count as an argument.
std::size_t CommandArgs::size() const { return command_.size() - 1; }

const nlohmann::ordered_json& CommandArgs::at(std::size_t i) const {
  assert(i < size());
  // Skips the name: for ["on", "SearchInfo", 1], at(1) is element 2, the number 1.
  return command_[i + 1];
}

// Copies the arguments, so the result does not depend on the command staying alive.
std::vector<nlohmann::ordered_json> CommandArgs::all() const {
  return std::vector<nlohmann::ordered_json>(command_.begin() + 1, command_.end());
}

std::string CommandArgs::text(std::size_t i) const { return at(i).get<std::string>(); }

std::int32_t CommandArgs::integer(std::size_t i) const {
  // Loses nothing once IsInt32 has accepted the value.
  return static_cast<std::int32_t>(at(i).get<std::int64_t>());
}

double CommandArgs::number(std::size_t i) const { return at(i).get<double>(); }

bool CommandArgs::boolean(std::size_t i) const { return at(i).get<bool>(); }

void CommandTable::add(std::string name, std::vector<Param> params, CommandFn fn) {
  // The insertion stands outside the assert so that it still happens where assertions are compiled
  // out; the flag is unused there.
  [[maybe_unused]] const bool added =
      entries_.emplace(std::move(name), Entry{std::move(params), std::move(fn)}).second;
  assert(added);
}

void CommandTable::addUnchecked(std::string name, CommandFn fn) {
  // No parameter list at all differs from an empty one: with nullopt any arguments pass, while an
  // empty list refuses even one.
  [[maybe_unused]] const bool added =
      entries_.emplace(std::move(name), Entry{std::nullopt, std::move(fn)}).second;
  assert(added);
}

Outcome CommandTable::run(const nlohmann::ordered_json& command) const {
  if (!IsCommand(command)) {
    return Outcome::failed("a command is a JSON array that begins with its name");
  }
  const CommandArgs args(command);
  const auto entry = entries_.find(args.name());
  if (entry == entries_.end()) return Outcome::failed("unknown command: " + args.name());
  if (entry->second.params) {
    if (std::optional<std::string> mismatch = Mismatch(args, *entry->second.params)) {
      return Outcome::failed(*mismatch);
    }
  }
  // Exceptions are not caught here, so one thrown by the function reaches the caller of run.
  return entry->second.fn(args);
}

}  // namespace pavex::host
