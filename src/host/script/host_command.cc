/*
 * Reads the command's words, starts the window backend, then feeds the script to a ScriptRunner
 * line by line until the input ends. Arguments are settled before anything is started, and the
 * locale is set before the backend and the runner exist. Failures to start or read are reported on
 * standard error and end in the same exit status.
 */
#include "host/script/host_command.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/json_lines.h"
#include "host/script/script_runner.h"
#include "hostkit/command_words.h"
#include "hostkit/window_backend.h"

namespace pavex::host {
namespace {

constexpr int kUnreadable = 2;

constexpr const char* kUsage =
    "usage: pavex host [--script FILE] [--ui headless|qt]\n"
    "Runs the commands of FILE (or standard input), one JSON array a line, and\n"
    "prints what happens as JSON Lines on standard output. With --ui qt the\n"
    "component's windows are real ones on the display, and the script's ui\n"
    "lines become a person's mouse and key input on them.\n";

// Runs every line of IN; false when reading failed before its end.
bool RunScript(std::istream& in, WindowBackend* windows) {
  // The sink is declared before the runner, so it is destroyed after it and its destructor still
  // writes out the runner's last lines.
  StreamLineSink out(std::cout);
  ScriptRunner runner(out, windows != nullptr ? &windows->platform() : nullptr);
  std::string line;
  while (std::getline(in, line)) runner.runLine(line);
  // getline stops in the same way at the end and at a read error; only bad() tells them apart.
  // Lines read before an error have already run.
  return !in.bad();
}

}  // namespace

int RunHostCommand(int argc, char** argv) {
  const char* script = nullptr;
  const char* ui = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option is taken once and only with a word after it. A second "--script", or one in last
    // place, falls through to the error branch.
    if (arg == "--script" && i + 1 < argc && script == nullptr) {
      script = argv[++i];
    } else if (arg == "--ui" && i + 1 < argc && ui == nullptr) {
      ui = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      const std::vector<std::string> args(argv, argv + argc);
      constexpr std::string_view kValueOptions[] = {"--script", "--ui"};
      std::cerr << "pavex host: " << UntakenWordError(args, i, kValueOptions) << '\n' << kUsage;
      return kUnreadable;
    }
  }
  // The library's narrow text follows the codeset of the user's locale.
  std::setlocale(LC_CTYPE, "");
  // Owned here so that the windows outlive the runner that RunScript makes over them.
  std::unique_ptr<WindowBackend> windows;
  std::string error;
  if (!StartWindowBackend(ui != nullptr ? ui : "headless", &windows, &error)) {
    std::cerr << "pavex host: " << error << '\n';
    return kUnreadable;
  }

  if (script == nullptr) {
    if (RunScript(std::cin, windows.get())) return 0;
    std::cerr << "pavex host: standard input could not be read\n";
    return kUnreadable;
  }
  std::error_code ec;
  // Opening a folder can succeed on some systems and fail only at the first read, hence the check
  // beforehand. With the error code, a missing path does not throw but gives false, and the open
  // below reports it.
  if (std::filesystem::is_directory(script, ec)) {
    std::cerr << "pavex host: cannot read " << script << ": it is a folder\n";
    return kUnreadable;
  }
  std::ifstream file(script, std::ios::binary);
  if (!file) {
    std::cerr << "pavex host: cannot read " << script << ": " << std::strerror(errno) << '\n';
    return kUnreadable;
  }
  if (RunScript(file, windows.get())) return 0;
  std::cerr << "pavex host: " << script << " could not be read to its end\n";
  return kUnreadable;
}

}  // namespace pavex::host
