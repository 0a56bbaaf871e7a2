// The cases that run the `pavex` command itself and print every value it
// finds, against a C program that prints the same values from the same
// statements:
//
//   host_output    `pavex host` running a broad search, every event a JSON
//                  line; floor: the values as SearchInfo lines of JSON
//   search_output  `pavex search` for the same word, every hit printed;
//                  floor: the values as lines of record, field and value
//
// Both sides of a case print into a pipe that a thread of the bench drains
// (output_pipe.h), and each run is checked by its lines: the command's lines
// of found values must be as many as the floor's, and `pavex host` must
// report no error, so that a failed run never passes for a fast one. The
// commands run with a registration store of their own in the bench's
// temporary folder: the user's store is neither read nor written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/floor.h"
#include "bench/line_tally.h"

namespace pavex::bench {

class ValuePrinter;  // a floor's printer (output_cases.cc)

// What one output run took and printed.
struct OutputRun {
  double seconds = 0;
  std::int64_t valueLines = 0;  // lines of found values, the catalog's not counted
};

class CommandOutput {
 public:
  // The searches of SYSTEMS on TARGET (as zvz_Connect takes it) for the
  // word PHRASE (UTF-8).
  CommandOutput(std::string target, std::vector<BenchSystem> systems, std::string phrase);
  ~CommandOutput();

  // Makes the temporary folder of the commands' registration store and
  // writes the script of `pavex host` into it. False with *error set on
  // failure.
  [[nodiscard]] bool prepare(std::string* error);

  // Each runs once and stores what it took and printed in *run. False with
  // *error set when the command or the floor fails (for `pavex host`, an
  // error line too).
  [[nodiscard]] bool runHost(OutputRun* run, std::string* error);
  [[nodiscard]] bool runSearch(OutputRun* run, std::string* error);
  [[nodiscard]] bool printJsonLines(Floor& floor, const std::vector<std::string>& statements,
                                    OutputRun* run, std::string* error);
  [[nodiscard]] bool printHitLines(Floor& floor, const std::vector<std::string>& statements,
                                   OutputRun* run, std::string* error);

  // True when the command's run printed as many values as the floor's (and
  // some); else false with *error telling the counts of the case NAME.
  [[nodiscard]] static bool SameValues(const char* name, const OutputRun& command,
                                       const OutputRun& floor, std::string* error);

 private:
  bool runPavex(const std::vector<std::string>& args, LineClassifier classify, OutputRun* run,
                std::string* error);
  // Runs the statements on FLOOR with the printer that MAKE makes on the
  // stream it is given, and times the whole.
  using MakePrinter = std::function<std::unique_ptr<ValuePrinter>(std::FILE*)>;
  bool printWith(Floor& floor, const std::vector<std::string>& statements, LineClassifier classify,
                 const MakePrinter& make, OutputRun* run, std::string* error);

  std::string target_;
  std::vector<BenchSystem> systems_;
  std::string phrase_;
  std::string folder_;  // the temporary folder, once made
  std::string script_;  // the host's script in it
};

}  // namespace pavex::bench
