/*
 * Sorts out single words of a command line. TakeValueOption is tried on a word first;
 * UntakenWordError then explains a word that nothing took.
 */
#include "hostkit/command_words.h"

#include <cassert>
#include <ostream>

namespace pavex::host {

int AnswerNotRun(CommandRequest request, std::string_view name, std::string_view usage,
                 std::string_view error, std::ostream& out, std::ostream& err) {
  assert(request != CommandRequest::kRun);
  if (request == CommandRequest::kHelp) {
    out << usage << '\n';
    return 0;
  }
  err << "pavex " << name << ": " << error << '\n' << usage << '\n';
  return kUsageErrorStatus;
}

// *at must be a valid index. It ends on the last word used, so the caller still steps on by one:
// for "--db x" at 0 it ends at 1. *error is not cleared on success.
bool TakeValueOption(std::span<const std::string> args, size_t* at, std::string_view name,
                     std::string* value, std::string* error) {
  const std::string_view word = args[*at];
  if (word == name) {
    if (*at + 1 >= args.size()) {
      *error = std::string(name) + " needs a value";
    } else {
      *value = args[++*at];
    }
    return true;
  }
  // The "=" must follow the name directly, so "--dbx=1" is not taken for "--db". The size is
  // compared first to keep the index in range.
  if (word.size() > name.size() && word.substr(0, name.size()) == name &&
      word[name.size()] == '=') {
    *value = std::string(word.substr(name.size() + 1));
    if (value->empty()) *error = std::string(name) + " needs a value";
    return true;
  }
  return false;
}

std::string UntakenWordError(std::span<const std::string> args, size_t at,
                             std::span<const std::string_view> valueOptions) {
  const std::string& word = args[at];
  for (const std::string_view option : valueOptions) {
    if (word != option) continue;
    if (at + 1 >= args.size()) return word + " needs a value";
    // The option has a value after it and was still not taken, which by the caller's rule means it
    // was given before.
    return word + " is given twice";
  }
  if (IsOptionWord(word)) return "unknown option " + word;
  return "unexpected argument " + word;
}

bool IsOptionWord(std::string_view word) {
  return word.size() > 1 && word[0] == '-' && word != "--";
}

std::string SqliteTarget(std::string_view directory) { return "sqlite:" + std::string(directory); }

}  // namespace pavex::host
