/*
 * Turns the words after the command's name into one registration call and reports the result as
 * text and an exit status. Both entry points drop the first word and meet in RunRegistration(),
 * which parses, calls the linked component or the library at a path, then asks for the store's
 * path for its messages. Nothing is registered or removed unless parsing ends in kRun.
 */
#include "host/tools/register_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

#include "hostkit/command_words.h"
#include "pavex/automation/activation.h"
#include "pavex/automation/registration_store.h"
#include "pavex/pavex.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

constexpr char kRegisterUsage[] =
    "usage: pavex register [--library PATH]\n"
    "  records Pavex.TeskCLS_VornSearch (or the classes of the server library PATH)\n"
    "  in the registration store";
constexpr char kUnregisterUsage[] =
    "usage: pavex unregister [--library PATH]\n"
    "  removes Pavex.TeskCLS_VornSearch (or the classes of the server library PATH)\n"
    "  from the registration store";

const char* commandName(Registration what) {
  return what == Registration::kRegister ? "register" : "unregister";
}

// The words of the command line: at most --library PATH, or --help.
CommandRequest ParseRegistrationArgs(std::span<const std::string> args,
                                     std::optional<std::string>* library, std::string* error) {
  // Words are taken in order, and the first help word or error ends the loop: --help --force asks
  // for help, --force --help is a usage error. ERROR must come in empty, since it is tested after
  // each word.
  for (size_t at = 0; at < args.size(); ++at) {
    std::string value;
    if (args[at] == "--help" || args[at] == "-h") return CommandRequest::kHelp;
    // Gets the index itself so that it can step over a value given as the next word.
    if (TakeValueOption(args, &at, "--library", &value, error)) {
      if (library->has_value()) *error = "--library given twice";
      *library = value;
    } else {
      *error = IsOptionWord(args[at]) ? "unknown option " + args[at] : "unexpected " + args[at];
    }
    if (!error->empty()) return CommandRequest::kUsageError;
  }
  return CommandRequest::kRun;
}

// What the store now names as the component's library, for the message.
std::string RegisteredComponentLibrary() {
  automation::ServerEntry entry;
  if (automation::FAILED(automation::lookupServer(CLSID_TeskCLS_VornSearch, &entry))) return {};
  return entry.libraryPath.string();
}

}  // namespace

int RunRegistration(Registration what, std::span<const std::string> args, std::ostream& out,
                    std::ostream& err) {
  const char* name = commandName(what);
  const char* usage = what == Registration::kRegister ? kRegisterUsage : kUnregisterUsage;
  std::optional<std::string> library;
  std::string error;
  const CommandRequest request = ParseRegistrationArgs(args, &library, &error);
  if (request != CommandRequest::kRun) return AnswerNotRun(request, name, usage, error, out, err);

  std::filesystem::path path;
  if (library) {
    std::error_code ignored;
    // Made absolute so that the call and the messages name the same file whatever the working
    // directory; this overload reports failure without throwing.
    path = std::filesystem::absolute(*library, ignored);
  }
  automation::HRESULT hr;
  if (what == Registration::kRegister) {
    hr = library ? automation::registerLibrary(path) : DllRegisterServer();
  } else {
    hr = library ? automation::unregisterLibrary(path) : DllUnregisterServer();
  }
  const std::string store = automation::registryPath().string();
  // S_FALSE is a success code, so it passes this test and gets its own message below, with status
  // 0.
  if (automation::FAILED(hr)) {
    err << "pavex " << name << ": " << (library ? path.string() : "the component library") << ": "
        << automation::hresultMessage(hr) << " (registration store " << store << ")\n";
    return 1;
  }

  const std::string subject =
      library ? "the classes of " + path.string() : text::toUtf8(kProgId_TeskCLS_VornSearch);
  if (what == Registration::kRegister) {
    out << "registered " << subject;
    if (!library) {
      // A lookup that fails yields an empty string and just drops this clause; the registration is
      // still reported with status 0.
      if (const std::string served = RegisteredComponentLibrary(); !served.empty()) {
        out << ", served by " << served << ",";
      }
    }
    out << " in " << store << "\n";
  } else if (hr == automation::S_FALSE) {
    out << "nothing to unregister: " << subject << " is not in " << store << "\n";
  } else {
    out << "unregistered " << subject << " from " << store << "\n";
  }
  return 0;
}

int RunRegisterCommand(int argc, char** argv) {
  // Starts past argv[0], the command word, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunRegistration(Registration::kRegister, args, std::cout, std::cerr);
}

int RunUnregisterCommand(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunRegistration(Registration::kUnregister, args, std::cout, std::cerr);
}

}  // namespace pavex::host
