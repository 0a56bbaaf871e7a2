/*
 * Starts a child process with a pipe to its standard input and one from its standard output, and
 * exchanges JSON with it, one value per line. Commands are written at once without waiting for
 * replies; readCompletions later collects the output, using readLine to cut it into lines under
 * one common deadline.
 */
#include "host_process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace pavex::testing {

HostProcess::HostProcess(const std::string& pavex) {
  int in[2];
  int out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // If the child kept the write end of its own standard input, it could never see that input end.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = pavex;
  std::string word = "host";
  char* argv[] = {program.data(), word.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies. While this process held the output's write end, read() could not
  // report the end of the output.
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return;
  }
  // Set only after a successful start, so after any failure the members stay -1 and started() is
  // false.
  pid_ = pid;
  input_ = in[1];
  output_ = out[0];
}

HostProcess::~HostProcess() {
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  if (pid_ > 0) {
    // Waits up to 200 times 10 ms, about two seconds.
    int status = 0;
    // A host that does not end at the end of its input is stopped.
    for (int tries = 0; tries < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
      usleep(10000);
    }
    // If the loop already collected the child, this call returns -1 and not 0, so no signal goes
    // to a process id that is no longer ours.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}

void HostProcess::send(const nlohmann::json& command) {
  const std::string line = command.dump() + "\n";
  // write() may take only part of the line, so the rest is sent in further turns. A failed write
  // drops the remainder silently.
  for (size_t sent = 0; sent < line.size() && input_ >= 0;) {
    const ssize_t n = write(input_, line.data() + sent, line.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

bool HostProcess::readLine(std::chrono::steady_clock::time_point deadline, std::string* line) {
  for (;;) {
    // A complete line already buffered is returned even when the deadline has passed.
    const size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      *line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || output_ < 0) return false;
    pollfd ready{output_, POLLIN, 0};
    const int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffered_.append(chunk, static_cast<size_t>(got));
  }
}

bool HostProcess::readCompletions(int completions, std::chrono::milliseconds timeout,
                                  std::vector<nlohmann::json>* lines) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (completions > 0 && readLine(deadline, &line)) {
    // Parsing without exceptions turns a malformed line into a discarded value, which is still
    // stored in lines but not counted as a completion.
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_array() && !parsed.empty() && parsed[0].is_string() &&
        (parsed[0] == "done" || parsed[0] == "error")) {
      --completions;
    }
    lines->push_back(std::move(parsed));
  }
  return completions == 0;
}

}  // namespace pavex::testing
