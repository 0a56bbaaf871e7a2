/*
 * Takes the bench from its arguments to a printed report. The options are parsed first, then the
 * window backend starts, then the data set is built, and only then do the cases run against it.
 * Progress and failures go to the error stream, the finished report to the output stream, so the
 * two do not mix. A step that fails ends the run before the next one starts.
 */
#include "bench/bench_command.h"

#include <unistd.h>

#include <iostream>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_corpus.h"
#include "bench/bench_options.h"
#include "bench/bench_target.h"
#include "host/tools/progress_line.h"
#include "hostkit/window_backend.h"
#include "pavex/ui/desktop.h"

namespace pavex::bench {
namespace {

constexpr int kFailure = 1;

std::string Title(const BenchOptions& options, const BenchTarget& target) {
  return "pavex bench: " + std::to_string(options.systems) + " systems x " +
         std::to_string(options.records) + " records x " + std::to_string(kTextColumns) +
         " text columns, " + target.place() + (options.ui == "qt" ? ", on Qt windows" : "") +
         "; medians of " + std::to_string(options.runs) + " runs, in seconds";
}

// Shows the component's forms in real windows for as long as it lives.
class WindowsInUse {
 public:
  // A null backend is accepted and leaves the desktop's platform as it was.
  explicit WindowsInUse(std::unique_ptr<host::WindowBackend> windows)
      : windows_(std::move(windows)) {
    if (windows_) ui::Desktop::current().setPlatform(&windows_->platform());
  }
  // The desktop was given a bare pointer, and windows_ is destroyed only after this body, so the
  // pointer is cleared while the backend still exists.
  ~WindowsInUse() {
    if (windows_) ui::Desktop::current().setPlatform(nullptr);
  }
  WindowsInUse(const WindowsInUse&) = delete;
  WindowsInUse& operator=(const WindowsInUse&) = delete;

 private:
  std::unique_ptr<host::WindowBackend> windows_;
};

}  // namespace

int RunBench(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  BenchOptions options;
  std::string error;
  const host::CommandRequest request = ParseBenchOptions(args, &options, &error);
  if (request != host::CommandRequest::kRun) {
    return host::AnswerNotRun(request, "bench", kBenchUsage, error, out, err);
  }
  std::unique_ptr<host::WindowBackend> backend;
  if (!host::StartWindowBackend(options.ui, &backend, &error)) {
    err << "pavex bench: " << error << '\n';
    return kFailure;
  }
  // Declared before the target, so it is destroyed after it, on the failure returns too.
  const WindowsInUse windows(std::move(backend));
  err << "pavex bench: building the data set\n";
  // On a terminal, how far the records are; never beside --json's object.
  const host::ProgressMode mode = options.format == OutputFormat::kJson
                                      ? host::ProgressMode::kNever
                                      : host::DecidedMode(host::ProgressMode::kAuto, STDERR_FILENO);
  host::ProgressLine progress(err, mode, host::ProgressLine::Clock::now());
  std::unique_ptr<BenchTarget> target =
      BenchTarget::create(options.target, {options.systems, options.records}, &error,
                          [&](std::int64_t written, std::int64_t total) {
                            progress.update("pavex bench: " + std::to_string(written) + " of " +
                                                std::to_string(total) + " records written",
                                            host::ProgressLine::Clock::now());
                          });
  // Done before the result is tested, so that an error message does not land on the progress line,
  // which shares its stream.
  progress.clear();
  if (!target) {
    err << "pavex bench: " << error << '\n';
    return kFailure;
  }
  BenchReport report;
  if (!RunCases(*target, options, &report, err, &error)) {
    err << "pavex bench: " << error << '\n';
    return kFailure;
  }
  // RunCases fills in the figures but no title.
  report.title = Title(options, *target);
  if (options.format == OutputFormat::kJson) {
    PrintJson(report, out);
  } else {
    PrintTable(report, out);
  }
  return 0;
}

int RunBenchCommand(int argc, char** argv) {
  // Skips argv[0]; argc must be at least 1, or the range would run backwards.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunBench(args, std::cout, std::cerr);
}

}  // namespace pavex::bench
