#include "host/tools/search_options.h"

#include "dbaccess/sql_text.h"
#include "hostkit/command_words.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

bool ParseSystem(const std::string& spec, SystemChoice* system, std::string* error) {
  const size_t equals = spec.find('=');
  system->table = spec.substr(0, equals);
  system->description = equals == std::string::npos ? system->table : spec.substr(equals + 1);
  if (!dbaccess::isPlainIdentifier(text::fromUtf8(system->table))) {
    *error = "--system " + spec + ": TABLE must be a name of letters, digits, _, $ and #";
    return false;
  }
  return true;
}

bool ParseProgress(const std::string& word, ProgressMode* mode, std::string* error) {
  if (word == "auto") {
    *mode = ProgressMode::kAuto;
  } else if (word == "always") {
    *mode = ProgressMode::kAlways;
  } else if (word == "never") {
    *mode = ProgressMode::kNever;
  } else {
    *error = "--progress takes auto, always or never, not " + word;
    return false;
  }
  return true;
}

}  // namespace

CommandRequest ParseSearchOptions(std::span<const std::string> args, SearchOptions* options,
                                  std::string* error) {
  *options = SearchOptions();
  std::string& directory = options->directory;
  std::string value;
  std::vector<std::string> words;
  bool operandsOnly = false;
  for (size_t at = 0; at < args.size() && error->empty(); ++at) {
    const std::string& word = args[at];
    if (!operandsOnly && word == "--") {
      operandsOnly = true;
    } else if (operandsOnly || !IsOptionWord(word)) {
      words.push_back(word);
    } else if (word == "--help" || word == "-h") {
      return CommandRequest::kHelp;
    } else if (TakeValueOption(args, &at, "--db", &directory, error)) {
    } else if (TakeValueOption(args, &at, "--target", &options->target, error)) {
    } else if (TakeValueOption(args, &at, "--system", &value, error)) {
      SystemChoice system;
      if (error->empty() && ParseSystem(value, &system, error)) options->systems.push_back(system);
    } else if (TakeValueOption(args, &at, "--progress", &value, error)) {
      if (error->empty()) ParseProgress(value, &options->progress, error);
    } else {
      *error = "unknown option " + word;
    }
  }
  if (error->empty() && directory.empty() == options->target.empty()) {
    *error =
        directory.empty() ? "give --db DIR or --target TARGET" : "give --db or --target, not both";
  }
  for (const std::string& word : words) {
    if (!options->phrase.empty()) options->phrase += ' ';
    options->phrase += word;
  }
  if (error->empty() && options->phrase.find_first_not_of(' ') == std::string::npos) {
    *error = "give a PHRASE with at least one word";
  }
  if (!error->empty()) return CommandRequest::kUsageError;
  if (options->target.empty()) options->target = SqliteTarget(directory);
  return CommandRequest::kRun;
}

}  // namespace pavex::host
