#include "bench/output_cases.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "bench/output_pipe.h"

extern char** environ;

namespace pavex::bench {

// A floor's printer, which tells how many of its lines were the catalog's:
// a command prints none of those.
class ValuePrinter : public ValueVisitor {
 public:
  std::int64_t catalogLines() const { return catalogLines_; }

 protected:
  // Counts a line printed for a value of a column of the catalog.
  void countCatalogLine() { ++catalogLines_; }

 private:
  std::int64_t catalogLines_ = 0;
};

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// TEXT as a JSON string, as the scripted host writes it: UTF-8 as it is,
// quotes, backslashes and control characters escaped.
void PutJsonString(std::string_view text, std::FILE* out) {
  std::putc('"', out);
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    std::fwrite(text.data() + plain, 1, i - plain, out);
    plain = i + 1;
    if (c == '"' || c == '\\') {
      std::putc('\\', out);
      std::putc(c, out);
    } else {
      std::fprintf(out, "\\u%04x", c);
    }
  }
  std::fwrite(text.data() + plain, 1, text.size() - plain, out);
  std::putc('"', out);
}

std::string JsonString(std::string_view text) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  PutJsonString(text, out);
  std::fclose(out);
  std::string json(buffer, size);
  std::free(buffer);
  return json;
}

// A value as the component hands it over: without blanks at its ends.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What a printer writes before the values of a column, made when the
// column is first met at its place in the row, as a C program would make it
// once for each column it prints.
class ColumnLeads {
 public:
  struct Lead {
    std::string column, text;
    bool catalog = false;  // a column of the catalog's statements
  };

  // The lead of the column at the next place of the current row; MAKE makes
  // its text from the column's name when it is not known yet.
  template <typename Make>
  const Lead& next(std::string_view column, const Make& make) {
    const size_t place = place_++;
    if (place >= leads_.size()) leads_.resize(place + 1);
    Lead& lead = leads_[place];
    if (lead.column != column) {
      lead.column = std::string(column);
      lead.text = make(column);
      // The data's columns have descriptions of their own, the catalog's not.
      lead.catalog = SearchedDescription(column) == column;
    }
    return lead;
  }
  void row() { place_ = 0; }

 private:
  std::vector<Lead> leads_;
  size_t place_ = 0;
};

// Prints every non-empty value as the host's SearchInfo line, with the
// field's name and description as the search reports them.
class JsonLinePrinter final : public ValuePrinter {
 public:
  explicit JsonLinePrinter(std::FILE* out) : out_(out) {}
  void row() override {
    newRecord_ = true;
    leads_.row();
  }
  void value(std::string_view column, std::string_view text) override {
    const ColumnLeads::Lead& lead = leads_.next(column, [](std::string_view name) {
      return "," + JsonString(name) + "," + JsonString(SearchedDescription(name)) + ",";
    });
    text = Trimmed(text);
    if (text.empty()) return;
    std::fputs(newRecord_ ? "[\"event\",\"SearchInfo\",true" : "[\"event\",\"SearchInfo\",false",
               out_);
    std::fwrite(lead.text.data(), 1, lead.text.size(), out_);
    PutJsonString(text, out_);
    std::fputs("]\n", out_);
    newRecord_ = false;
    if (lead.catalog) countCatalogLine();
  }

 private:
  std::FILE* out_;
  bool newRecord_ = true;
  ColumnLeads leads_;
};

// The display width of the bench's descriptions: two columns for each
// Chinese character (three bytes of UTF-8), one for each other character.
int DescriptionWidth(std::string_view text) {
  int width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) width += byte >= 0xE0 ? 2 : 1;
  }
  return width;
}

// Prints every non-empty value as a line of `pavex search`'s table: the
// record's number (in a column as wide as its heading 记录) before its first
// value, the field's description padded to the widest, the value.
class HitLinePrinter final : public ValuePrinter {
 public:
  explicit HitLinePrinter(std::FILE* out) : out_(out) {
    fieldWidth_ = DescriptionWidth("字段");
    for (int i = 0; i <= kTextColumns; ++i) {
      const std::string column = i == 0 ? "ID00" : (i < 10 ? "F0" : "F") + std::to_string(i);
      fieldWidth_ = std::max(fieldWidth_, DescriptionWidth(SearchedDescription(column)));
    }
  }
  void row() override {
    ++record_;
    first_ = true;
    leads_.row();
  }
  void value(std::string_view column, std::string_view text) override {
    const ColumnLeads::Lead& lead = leads_.next(column, [&](std::string_view name) {
      const std::string description = SearchedDescription(name);
      return description + std::string(fieldWidth_ - DescriptionWidth(description) + 2, ' ');
    });
    text = Trimmed(text);
    if (text.empty()) return;
    if (first_) {
      std::fprintf(out_, "  %4d  ", record_);
    } else {
      std::fputs("        ", out_);
    }
    std::fwrite(lead.text.data(), 1, lead.text.size(), out_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::putc('\n', out_);
    first_ = false;
    if (lead.catalog) countCatalogLine();
  }

 private:
  std::FILE* out_;
  int fieldWidth_ = 0;
  int record_ = 0;
  bool first_ = true;
  ColumnLeads leads_;
};

}  // namespace

CommandOutput::CommandOutput(std::string target, std::vector<BenchSystem> systems,
                             std::string phrase)
    : target_(std::move(target)), systems_(std::move(systems)), phrase_(std::move(phrase)) {}

CommandOutput::~CommandOutput() {
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

bool CommandOutput::prepare(std::string* error) {
  std::error_code ec;
  std::string folder =
      (std::filesystem::temp_directory_path(ec) / "pavex-bench-output-XXXXXX").string();
  if (ec || !::mkdtemp(folder.data())) {
    *error = "cannot make a temporary folder for pavex host";
    return false;
  }
  folder_ = folder;
  script_ = folder + "/script.jsonl";
  std::ofstream script(script_, std::ios::binary | std::ios::trunc);
  script << "[\"connect\"," << JsonString(target_) << "]\n[\"create\"]\n[\"Init\",1]\n";
  for (const BenchSystem& system : systems_) {
    script << "[\"AddChooseItem\"," << JsonString(system.table) << ","
           << JsonString(system.description) << "]\n";
  }
  script << "[\"SearchSystem\"," << JsonString(phrase_) << "]\n";
  if (!script.flush()) {
    *error = "cannot write the script of pavex host";
    return false;
  }
  return true;
}

namespace {

// This process's environment with PAVEX_REGISTRY set to REGISTRY.
std::vector<std::string> EnvironmentWithRegistry(const std::string& registry) {
  constexpr std::string_view kName = "PAVEX_REGISTRY=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (!std::string_view(*entry).starts_with(kName)) environment.emplace_back(*entry);
  }
  environment.push_back(std::string(kName) + registry);
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool CommandOutput::runPavex(const std::vector<std::string>& args, LineClassifier classify,
                             OutputRun* run, std::string* error) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    *error = "cannot find the pavex command: " + ec.message();
    return false;
  }
  std::vector<std::string> argvTexts{self};
  argvTexts.insert(argvTexts.end(), args.begin(), args.end());
  std::vector<std::string> environmentTexts = EnvironmentWithRegistry(folder_ + "/registry");
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> environment = Pointers(environmentTexts);
  OutputPipe pipe(classify);
  if (!pipe.open(error)) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe.writeEnd(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  pipe.closeWriteEnd();
  int status = 0;
  const bool exited = spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
  const LineTally& tally = pipe.finish();
  run->seconds = SecondsSince(start);
  if (!exited) {
    *error = "pavex " + args.front() + " failed";
    return false;
  }
  if (tally.errorLines() > 0) {
    *error = "pavex " + args.front() + " reported an error: " + tally.firstError();
    return false;
  }
  run->valueLines = tally.valueLines();
  return true;
}

bool CommandOutput::runHost(OutputRun* run, std::string* error) {
  return runPavex({"host", "--script", script_}, HostLineKind, run, error);
}

bool CommandOutput::runSearch(OutputRun* run, std::string* error) {
  std::vector<std::string> args{"search", "--target", target_, "--progress=never"};
  for (const BenchSystem& system : systems_) {
    args.push_back("--system");
    args.push_back(system.table + "=" + system.description);
  }
  args.push_back("--");
  args.push_back(phrase_);
  return runPavex(args, TableLineKind, run, error);
}

bool CommandOutput::printWith(Floor& floor, const std::vector<std::string>& statements,
                              LineClassifier classify, const MakePrinter& make, OutputRun* run,
                              std::string* error) {
  OutputPipe pipe(classify);
  if (!pipe.open(error)) return false;
  const Clock::time_point start = Clock::now();
  const int fd = pipe.releaseWriteEnd();
  std::FILE* out = ::fdopen(fd, "w");
  if (!out) {
    ::close(fd);
    *error = "cannot write into the floor's pipe";
    return false;
  }
  const std::unique_ptr<ValuePrinter> printer = make(out);
  const bool ok = floor.visit(statements, *printer);
  const bool written = std::fclose(out) == 0;
  const LineTally& tally = pipe.finish();
  run->seconds = SecondsSince(start);
  if (!ok) {
    *error = "the floor failed: " + floor.error();
    return false;
  }
  if (!written) {
    *error = "the floor's output could not be written";
    return false;
  }
  run->valueLines = tally.valueLines() - printer->catalogLines();
  return true;
}

bool CommandOutput::printJsonLines(Floor& floor, const std::vector<std::string>& statements,
                                   OutputRun* run, std::string* error) {
  return printWith(
      floor, statements, HostLineKind,
      [](std::FILE* out) { return std::make_unique<JsonLinePrinter>(out); }, run, error);
}

bool CommandOutput::printHitLines(Floor& floor, const std::vector<std::string>& statements,
                                  OutputRun* run, std::string* error) {
  return printWith(
      floor, statements, TableLineKind,
      [](std::FILE* out) { return std::make_unique<HitLinePrinter>(out); }, run, error);
}

bool CommandOutput::SameValues(const char* name, const OutputRun& command, const OutputRun& floor,
                               std::string* error) {
  if (command.valueLines == floor.valueLines && command.valueLines > 0) return true;
  *error = std::string(name) + ": the command printed " + std::to_string(command.valueLines) +
           " lines of values, its floor " + std::to_string(floor.valueLines);
  return false;
}

}  // namespace pavex::bench
