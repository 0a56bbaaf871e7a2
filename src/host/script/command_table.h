// The commands of a script: their names, the arguments they take, and what
// they give back.
//
// Each group of commands (database, component, clock and screen, ui) adds
// its own to one table. The table looks a command up, checks its arguments
// against the parameters it declared, and runs it; the runner prints the
// outcome as the command's completion line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pavex::host {

// The completion of one command: ["done", value] or ["error", error].
struct Outcome {
  static Outcome done(nlohmann::ordered_json value = nullptr);
  static Outcome failed(std::string message);

  bool ok = true;
  nlohmann::ordered_json value;
  std::string error;
};

// The completion line of OUTCOME.
nlohmann::ordered_json CompletionLine(const Outcome& outcome);

// Whether VALUE has the shape of a command: an array whose first element,
// the command's name, is a string.
bool IsCommand(const nlohmann::ordered_json& value);

enum class ArgKind {
  kText,     // a JSON string
  kInteger,  // a JSON integer within 32 bits
  kNumber,   // any JSON number
  kBoolean,  // true or false
  kCommand,  // a command (IsCommand)
};

struct Param {
  ArgKind kind;
  const char* name;  // as the script's reader knows it: "TARGET", "SECONDS"
};

// The arguments of one command: the elements after its name. The typed
// getters REQUIRE that the table checked the argument against a parameter
// of that kind.
class CommandArgs {
 public:
  // REQUIRES: IsCommand(command). COMMAND must outlive this.
  explicit CommandArgs(const nlohmann::ordered_json& command);

  const std::string& name() const;
  std::size_t size() const;
  const nlohmann::ordered_json& at(std::size_t i) const;  // REQUIRES: i < size()
  std::vector<nlohmann::ordered_json> all() const;

  std::string text(std::size_t i) const;
  std::int32_t integer(std::size_t i) const;
  double number(std::size_t i) const;
  bool boolean(std::size_t i) const;

 private:
  const nlohmann::ordered_json& command_;
};

using CommandFn = std::function<Outcome(const CommandArgs&)>;

class CommandTable {
 public:
  // Adds command NAME taking exactly the arguments PARAMS.
  // REQUIRES: no command NAME yet.
  void add(std::string name, std::vector<Param> params, CommandFn fn);
  // Adds command NAME that checks its arguments itself, however many.
  void addUnchecked(std::string name, CommandFn fn);

  // Runs COMMAND. Fails without running anything when COMMAND is not a
  // command, its name is unknown, or its arguments do not fit.
  Outcome run(const nlohmann::ordered_json& command) const;

 private:
  struct Entry {
    std::optional<std::vector<Param>> params;  // none: unchecked
    CommandFn fn;
  };

  std::map<std::string, Entry, std::less<>> entries_;
};

// Runs one command and prints every line it causes, its completion line
// last (the runner). Used by the commands that run other commands.
class CommandExecutor {
 public:
  virtual ~CommandExecutor() = default;
  virtual void execute(const nlohmann::ordered_json& command) = 0;
};

}  // namespace pavex::host
