// The cases that run the `pavex` command itself and print every value it
// finds, against a C program that prints the same values from the same
// statements:
//
//   host_output    `pavex host` running a broad search, every event a JSON
//                  line; floor: the values as SearchInfo lines of JSON
//   search_output  `pavex search` for the same word, every hit printed;
//                  floor: the values as lines of record, field and value
//
// Both print to /dev/null, so that the figures hold the making of the lines
// and their writes, not what a terminal or pipe costs.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/floor.h"

namespace pavex::bench {

class CommandOutput {
 public:
  // The searches of SYSTEMS on TARGET (as zvz_Connect takes it) for the
  // word PHRASE (UTF-8).
  CommandOutput(std::string target, std::vector<BenchSystem> systems, std::string phrase);
  ~CommandOutput();

  // Writes the script of `pavex host`. False with *error set on failure.
  [[nodiscard]] bool prepare(std::string* error);

  // Each runs once and stores its time in seconds in *seconds. False with
  // *error set when the command or the floor fails.
  [[nodiscard]] bool runHost(double* seconds, std::string* error);
  [[nodiscard]] bool runSearch(double* seconds, std::string* error);
  [[nodiscard]] bool printJsonLines(Floor& floor, const std::vector<std::string>& statements,
                                    double* seconds, std::string* error);
  [[nodiscard]] bool printHitLines(Floor& floor, const std::vector<std::string>& statements,
                                   double* seconds, std::string* error);

 private:
  bool runPavex(const std::vector<std::string>& args, double* seconds, std::string* error);
  // Runs the statements on FLOOR with the printer that MAKE makes on
  // /dev/null, and times the whole.
  using MakePrinter = std::function<std::unique_ptr<ValueVisitor>(std::FILE*)>;
  bool printWith(Floor& floor, const std::vector<std::string>& statements, const MakePrinter& make,
                 double* seconds, std::string* error);

  std::string target_;
  std::vector<BenchSystem> systems_;
  std::string phrase_;
  std::string script_;  // the file of the host's script, once written
};

}  // namespace pavex::bench
