// Reading the words of the pavex tools' command lines (init-db, search,
// register, bench): options "--name", "--name VALUE" or "--name=VALUE", and
// operands; and what a tool says when its command line asks it not to run.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace pavex::host {

// What a tool's command line asks for.
enum class CommandRequest {
  kRun,         // the options say what to do
  kHelp,        // the usage was asked for
  kUsageError,  // the error says what is wrong
};

// The exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;

// The answer of tool NAME ("search") to REQUEST, which is kHelp or
// kUsageError: for kHelp, USAGE on OUT and status 0; for a usage error,
// "pavex NAME: ERROR" and then USAGE on ERR, and kUsageErrorStatus.
int AnswerNotRun(CommandRequest request, std::string_view name, std::string_view usage,
                 std::string_view error, std::ostream& out, std::ostream& err);

// Whether ARGS[*AT] is the option NAME ("--target", say) that takes a value.
// If it is, stores its value in *VALUE (from "--name=VALUE" or the next word,
// then stepping *AT past it) and returns true; a missing value sets *ERROR
// and also returns true. Any other word returns false and changes nothing.
bool TakeValueOption(std::span<const std::string> args, size_t* at, std::string_view name,
                     std::string* value, std::string* error);

// What is wrong with ARGS[AT], a word that a tool's command line did not
// take, where VALUEOPTIONS are its options that take a value and may be
// given once: "--db needs a value" (nothing follows it), "--db is given
// twice", "unknown option --x", or "unexpected argument x".
std::string UntakenWordError(std::span<const std::string> args, size_t at,
                             std::span<const std::string_view> valueOptions);

// Whether WORD looks like an option: "-x", "--x"; "-" alone and "--" are none.
bool IsOptionWord(std::string_view word);

// The target "sqlite:DIR" of the embedded database in folder DIR.
std::string SqliteTarget(std::string_view directory);

}  // namespace pavex::host
