#include "bench/bench_command.h"

#include <iostream>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_corpus.h"
#include "bench/bench_options.h"
#include "bench/bench_target.h"

namespace pavex::bench {
namespace {

constexpr int kFailure = 1;
constexpr int kBadUsage = 2;

std::string Title(const BenchOptions& options, const BenchTarget& target) {
  return "pavex bench: " + std::to_string(options.systems) + " systems x " +
         std::to_string(options.records) + " records x " + std::to_string(kTextColumns) +
         " text columns, " + target.place() + "; medians of " + std::to_string(options.runs) +
         " runs, in seconds";
}

}  // namespace

int RunBench(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  BenchOptions options;
  std::string error;
  switch (ParseBenchOptions(args, &options, &error)) {
    case BenchRequest::kHelp:
      out << kBenchUsage << '\n';
      return 0;
    case BenchRequest::kUsageError:
      err << "pavex bench: " << error << '\n' << kBenchUsage << '\n';
      return kBadUsage;
    case BenchRequest::kRun:
      break;
  }
  err << "pavex bench: building the data set\n";
  std::unique_ptr<BenchTarget> target =
      BenchTarget::create(options.target, {options.systems, options.records}, &error);
  if (!target) {
    err << "pavex bench: " << error << '\n';
    return kFailure;
  }
  BenchReport report;
  if (!RunCases(*target, options, &report, err, &error)) {
    err << "pavex bench: " << error << '\n';
    return kFailure;
  }
  report.title = Title(options, *target);
  if (options.format == OutputFormat::kJson) {
    PrintJson(report, out);
  } else {
    PrintTable(report, out);
  }
  return 0;
}

int RunBenchCommand(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunBench(args, std::cout, std::cerr);
}

}  // namespace pavex::bench
