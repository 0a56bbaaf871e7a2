/*
 * Turns the words after "bench" into BenchOptions. One loop goes through the words; a branch
 * either sets an option or fills *error, and a filled *error both ends the loop and makes the
 * result kUsageError. The caller must therefore pass an empty *error, or no word is read at all.
 */
#include "bench/bench_options.h"

#include <charconv>

#include "hostkit/command_words.h"

namespace pavex::bench {
namespace {

// from_chars stops at the first character that does not fit, so "3x" reads as 3 with at short of
// end and is refused. Too large a number sets failure, and 0 or -5 falls to the lower bound.
// *count changes only on success.
bool ParseCount(std::string_view name, const std::string& word, int* count, std::string* error) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [at, failure] = std::from_chars(word.data(), end, value);
  if (failure != std::errc() || at != end || value < 1) {
    *error = std::string(name) + " takes a whole number of at least 1, not " + word;
    return false;
  }
  *count = value;
  return true;
}

bool IsKnownTarget(std::string_view target) {
  // 7 and 5 are the lengths of the prefixes, so a bare "sqlite:" or "odbc:" with nothing behind it
  // is refused.
  return (target.starts_with("sqlite:") && target.size() > 7) ||
         (target.starts_with("odbc:") && target.size() > 5);
}

}  // namespace

host::CommandRequest ParseBenchOptions(std::span<const std::string> args, BenchOptions* options,
                                       std::string* error) {
  *options = BenchOptions();
  std::string value;
  for (size_t at = 0; at < args.size() && error->empty(); ++at) {
    const std::string& word = args[at];
    if (word == "--help" || word == "-h") {
      // Returns at once: later words are not looked at, while options read before stay set.
      return host::CommandRequest::kHelp;
    } else if (word == "--json") {
      options->format = OutputFormat::kJson;
    } else if (host::TakeValueOption(args, &at, "--records", &value, error)) {
      // TakeValueOption can recognise its option and still report an error, as for a last word
      // "--runs" without a value; the value is parsed only when there was none.
      if (error->empty()) ParseCount("--records", value, &options->records, error);
    } else if (host::TakeValueOption(args, &at, "--systems", &value, error)) {
      if (error->empty()) ParseCount("--systems", value, &options->systems, error);
    } else if (host::TakeValueOption(args, &at, "--runs", &value, error)) {
      if (error->empty()) ParseCount("--runs", value, &options->runs, error);
    } else if (host::TakeValueOption(args, &at, "--target", &options->target, error)) {
      if (error->empty() && !IsKnownTarget(options->target)) {
        *error = "--target takes sqlite:DIR or odbc:CONNECTION-STRING, not " + options->target;
      }
    } else if (host::TakeValueOption(args, &at, "--ui", &options->ui, error)) {
      if (error->empty() && options->ui != "headless" && options->ui != "qt") {
        *error = "--ui takes headless or qt, not " + options->ui;
      }
    } else {
      *error = host::IsOptionWord(word) ? "unknown option " + word : "unexpected word " + word;
    }
  }
  return error->empty() ? host::CommandRequest::kRun : host::CommandRequest::kUsageError;
}

}  // namespace pavex::bench
