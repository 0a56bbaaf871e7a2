/*
 * Turns the words after "search" into a SearchOptions, or into the first error found.
 * ParseSearchOptions walks the words once, parting options from phrase words, and hands the values
 * that need checking to small parsers. They share one error string: once it holds text the walk
 * stops and the result is a usage error, so the caller must pass it in empty. Checks that need the
 * whole line, such as --db against --target, come after the walk.
 */
#include "host/tools/search_options.h"

#include <algorithm>
#include <charconv>

#include "dbaccess/sql_text.h"
#include "hostkit/command_words.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

bool ParseSystem(const std::string& spec, SystemChoice* system, std::string* error) {
  const size_t equals = spec.find('=');
  // Cut at the first '=' only: X=a=b gives table X and description a=b. Without an '=' the whole
  // word is the table, and its description too.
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

bool ParseFormat(const std::string& word, std::optional<hitformats::HitFormat>* format,
                 std::string* error) {
  hitformats::HitFormat machine;
  if (word == "text") {
    // The grouped text is told by an empty optional, not by a HitFormat value.
    format->reset();
  } else if (hitformats::ParseHitFormat(word, &machine)) {
    *format = machine;
  } else {
    *error = "--format takes text, jsonl, csv or tsv, not " + word;
    return false;
  }
  return true;
}

bool ParseLimit(const std::string& word, int* limit, std::string* error) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // All three tests are needed: 99999999999 sets ec as out of range for a 32-bit int, 10x leaves
  // end at the x, and 0 or -5 parses well but is no limit.
  if (ec != std::errc() || end != word.data() + word.size() || value <= 0) {
    *error = "--limit takes a number of records above 0, not " + word;
    return false;
  }
  *limit = value;
  return true;
}

// The options that may be given once.
constexpr std::string_view kOnceOptions[] = {"--db",    "--target", "--format",
                                             "--limit", "--quiet",  "--progress"};

// The option of kOnceOptions that WORD gives ("--db=x" gives "--db"), or "".
std::string_view OnceOption(std::string_view word) {
  if (word == "-q") return "--quiet";
  for (const std::string_view name : kOnceOptions) {
    // The test for '=' keeps a longer word such as --dbx from counting as --db.
    if (word == name ||
        (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=')) {
      return name;
    }
  }
  return {};
}

}  // namespace

CommandRequest ParseSearchOptions(std::span<const std::string> args, SearchOptions* options,
                                  std::string* error) {
  *options = SearchOptions();
  std::string& directory = options->directory;
  std::string value;
  std::vector<std::string> words;
  bool operandsOnly = false;
  std::vector<std::string_view> given;
  for (size_t at = 0; at < args.size() && error->empty(); ++at) {
    const std::string& word = args[at];
    const std::string_view once = operandsOnly ? std::string_view() : OnceOption(word);
    if (!once.empty()) {
      // Tested before the value is read, so a second --db is refused instead of replacing the
      // first.
      if (std::find(given.begin(), given.end(), once) != given.end()) {
        *error = std::string(once) + " is given twice";
        break;
      }
      given.push_back(once);
    }
    // Only the first -- is dropped; a later one is a phrase word, and so is --help after it.
    if (!operandsOnly && word == "--") {
      operandsOnly = true;
    } else if (operandsOnly || !IsOptionWord(word)) {
      words.push_back(word);
    } else if (word == "--help" || word == "-h") {
      // Help wins over whatever is still missing, but not over an error in an earlier word, which
      // has ended the loop.
      return CommandRequest::kHelp;
    } else if (word == "--quiet" || word == "-q") {
      options->quiet = true;
    } else if (TakeValueOption(args, &at, "--db", &directory, error)) {
    } else if (TakeValueOption(args, &at, "--target", &options->target, error)) {
    } else if (TakeValueOption(args, &at, "--system", &value, error)) {
      SystemChoice system;
      // TakeValueOption also returns true when the value is missing, with *error set; hence the
      // test before the value is used, here and below.
      if (error->empty() && ParseSystem(value, &system, error)) options->systems.push_back(system);
    } else if (TakeValueOption(args, &at, "--narrow", &value, error)) {
      if (error->empty() && value.find_first_not_of(' ') == std::string::npos) {
        *error = "--narrow needs a PHRASE with at least one word";
      }
      options->narrowings.push_back(value);
    } else if (TakeValueOption(args, &at, "--format", &value, error)) {
      if (error->empty()) ParseFormat(value, &options->format, error);
    } else if (TakeValueOption(args, &at, "--limit", &value, error)) {
      if (error->empty()) ParseLimit(value, &options->limit, error);
    } else if (TakeValueOption(args, &at, "--progress", &value, error)) {
      if (error->empty()) ParseProgress(value, &options->progress, error);
    } else {
      *error = "unknown option " + word;
    }
  }
  // Equal means both empty or both filled, and exactly one must be given.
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
  // The directory stays filled beside the target: RunSearch checks that the folder exists only
  // when it is not empty.
  if (options->target.empty()) options->target = SqliteTarget(directory);
  return CommandRequest::kRun;
}

}  // namespace pavex::host
