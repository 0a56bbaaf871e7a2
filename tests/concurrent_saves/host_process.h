// A `pavex host` process of a test, driven line by line through its
// standard input and output, as one user at a desk.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pavex::testing {

class HostProcess {
 public:
  // Starts PAVEX host (standard error goes to the test's own).
  explicit HostProcess(const std::string& pavex);
  // Closes its input and waits for it to end.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Sends one command line.
  void send(const nlohmann::json& command);

  // Reads lines until COMPLETIONS lines "done" or "error" have come (those
  // of commands inside event handlers count too), or until TIMEOUT. False on
  // a timeout or the end of the output; *lines holds what came.
  bool readCompletions(int completions, std::chrono::milliseconds timeout,
                       std::vector<nlohmann::json>* lines);

 private:
  bool readLine(std::chrono::steady_clock::time_point deadline, std::string* line);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
};

}  // namespace pavex::testing
