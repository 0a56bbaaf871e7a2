/*
 * Runs ParseBenchOptions over tables of command lines. Accepted lines are compared with the
 * request and the options they must leave; refused ones must give kUsageError and a message.
 */
#include "bench/bench_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace pavex::bench {
namespace {

struct OptionsRow {
  const char* name;
  std::vector<std::string> args;
  host::CommandRequest request;
  int records, systems, runs;
  const char* target;
  OutputFormat format;
};

TEST(BenchOptions, ReadsTheCommandLine) {
  // Values come both as the next word and after "=". In "--target=odbc:DSN=x" only the first "="
  // separates, the second belongs to the value. The help row expects 2 runs because options ahead
  // of --help are kept.
  const OptionsRow rows[] = {
      {"defaults", {}, host::CommandRequest::kRun, 100000, 4, 5, "", OutputFormat::kTable},
      {"every option",
       {"--records", "2000", "--systems=2", "--runs", "1", "--target", "sqlite:d", "--json"},
       host::CommandRequest::kRun,
       2000,
       2,
       1,
       "sqlite:d",
       OutputFormat::kJson},
      {"a server",
       {"--target=odbc:DSN=x"},
       host::CommandRequest::kRun,
       100000,
       4,
       5,
       "odbc:DSN=x",
       OutputFormat::kTable},
      {"help",
       {"--runs", "2", "--help"},
       host::CommandRequest::kHelp,
       100000,
       4,
       2,
       "",
       OutputFormat::kTable},
  };
  for (const OptionsRow& row : rows) {
    SCOPED_TRACE(row.name);
    BenchOptions options;
    std::string error;
    ASSERT_EQ(ParseBenchOptions(row.args, &options, &error), row.request) << error;
    EXPECT_EQ(options.records, row.records);
    EXPECT_EQ(options.systems, row.systems);
    EXPECT_EQ(options.runs, row.runs);
    EXPECT_EQ(options.target, row.target);
    EXPECT_EQ(options.format, row.format);
  }
}

TEST(BenchOptions, RefusesWhatItCannotRun) {
  // Counts fail for being below 1, not a number, or followed by other characters; a value is
  // absent or empty; a target lacks its prefix or what follows it; the last kinds are an unknown
  // option and a word that is no option.
  const std::vector<std::string> rows[] = {
      {"--records", "0"}, {"--records", "-5"}, {"--systems", "two"}, {"--runs", "3x"},
      {"--runs"},         {"--target", "d"},   {"--target=sqlite:"}, {"--fast"},
      {"stray"},          {"--records="},
  };
  for (const std::vector<std::string>& args : rows) {
    SCOPED_TRACE(args.front());
    BenchOptions options;
    // Fresh for each row, since parsing does not start with an error already set.
    std::string error;
    EXPECT_EQ(ParseBenchOptions(args, &options, &error), host::CommandRequest::kUsageError);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace pavex::bench
