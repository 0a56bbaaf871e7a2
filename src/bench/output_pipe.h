// A pipe for one output run of the bench: a command, or the floor that
// prints the same values, writes into it, and a thread of its own drains the
// reading end into a LineTally. Both sides of a case write to this same
// medium, and what each wrote is counted rather than trusted.
#pragma once

#include <string>
#include <thread>

#include "bench/line_tally.h"

namespace pavex::bench {

class OutputPipe {
 public:
  explicit OutputPipe(LineClassifier classify) : tally_(classify) {}
  // Closes what is still open and waits for the reader.
  ~OutputPipe();
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  // Makes the pipe (both ends closed on exec) and starts the reader. False
  // with *error set when it cannot.
  [[nodiscard]] bool open(std::string* error);

  // The writing end, for a child's standard output (dup2 it) or a stream
  // (fdopen it); the pipe keeps it until closeWriteEnd().
  int writeEnd() const { return writeFd_; }
  // Closes the writing end as this process holds it.
  void closeWriteEnd();
  // The writing end handed over: whoever takes it closes it.
  int releaseWriteEnd();

  // Waits until every writer has closed its end and the reader has counted
  // the whole output. REQUIRES: this process's writing end closed or released.
  const LineTally& finish();

 private:
  void drain();

  LineTally tally_;
  int readFd_ = -1;
  int writeFd_ = -1;
  std::thread reader_;
};

}  // namespace pavex::bench
