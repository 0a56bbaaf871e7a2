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

extern char** environ;

namespace pavex::bench {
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
  // The lead of the column at the next place of the current row; MAKE makes
  // it from the column's name when it is not known yet.
  template <typename Make>
  const std::string& next(std::string_view column, const Make& make) {
    const size_t place = place_++;
    if (place >= leads_.size()) leads_.resize(place + 1);
    Lead& lead = leads_[place];
    if (lead.column != column) {
      lead.column = std::string(column);
      lead.text = make(column);
    }
    return lead.text;
  }
  void row() { place_ = 0; }

 private:
  struct Lead {
    std::string column, text;
  };
  std::vector<Lead> leads_;
  size_t place_ = 0;
};

// Prints every non-empty value as the host's SearchInfo line, with the
// field's name and description as the search reports them.
class JsonLinePrinter final : public ValueVisitor {
 public:
  explicit JsonLinePrinter(std::FILE* out) : out_(out) {}
  void row() override {
    newRecord_ = true;
    leads_.row();
  }
  void value(std::string_view column, std::string_view text) override {
    const std::string& lead = leads_.next(column, [](std::string_view name) {
      return "," + JsonString(name) + "," + JsonString(SearchedDescription(name)) + ",";
    });
    text = Trimmed(text);
    if (text.empty()) return;
    std::fputs(newRecord_ ? "[\"event\",\"SearchInfo\",true" : "[\"event\",\"SearchInfo\",false",
               out_);
    std::fwrite(lead.data(), 1, lead.size(), out_);
    PutJsonString(text, out_);
    std::fputs("]\n", out_);
    newRecord_ = false;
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
class HitLinePrinter final : public ValueVisitor {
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
    const std::string& lead = leads_.next(column, [&](std::string_view name) {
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
    std::fwrite(lead.data(), 1, lead.size(), out_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::putc('\n', out_);
    first_ = false;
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
  if (!script_.empty()) ::unlink(script_.c_str());
}

bool CommandOutput::prepare(std::string* error) {
  std::error_code ec;
  std::string path =
      (std::filesystem::temp_directory_path(ec) / "pavex-bench-host-XXXXXX").string();
  const int fd = ec ? -1 : ::mkstemp(path.data());
  if (fd < 0) {
    *error = "cannot write the script of pavex host";
    return false;
  }
  ::close(fd);
  script_ = path;
  std::ofstream script(path, std::ios::binary | std::ios::trunc);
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

bool CommandOutput::runPavex(const std::vector<std::string>& args, double* seconds,
                             std::string* error) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    *error = "cannot find the pavex command: " + ec.message();
    return false;
  }
  std::vector<char*> argv{const_cast<char*>(self.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    *error = "pavex " + args.front() + " failed";
    return false;
  }
  *seconds = SecondsSince(start);
  return true;
}

bool CommandOutput::runHost(double* seconds, std::string* error) {
  return runPavex({"host", "--script", script_}, seconds, error);
}

bool CommandOutput::runSearch(double* seconds, std::string* error) {
  std::vector<std::string> args{"search", "--target", target_, "--progress=never"};
  for (const BenchSystem& system : systems_) {
    args.push_back("--system");
    args.push_back(system.table + "=" + system.description);
  }
  args.push_back("--");
  args.push_back(phrase_);
  return runPavex(args, seconds, error);
}

bool CommandOutput::printWith(Floor& floor, const std::vector<std::string>& statements,
                              const MakePrinter& make, double* seconds, std::string* error) {
  const Clock::time_point start = Clock::now();
  std::FILE* out = std::fopen("/dev/null", "w");
  if (!out) {
    *error = "cannot open /dev/null";
    return false;
  }
  const std::unique_ptr<ValueVisitor> printer = make(out);
  const bool ok = floor.visit(statements, *printer);
  std::fclose(out);
  *seconds = SecondsSince(start);
  if (!ok) *error = "the floor failed: " + floor.error();
  return ok;
}

bool CommandOutput::printJsonLines(Floor& floor, const std::vector<std::string>& statements,
                                   double* seconds, std::string* error) {
  return printWith(
      floor, statements, [](std::FILE* out) { return std::make_unique<JsonLinePrinter>(out); },
      seconds, error);
}

bool CommandOutput::printHitLines(Floor& floor, const std::vector<std::string>& statements,
                                  double* seconds, std::string* error) {
  return printWith(
      floor, statements, [](std::FILE* out) { return std::make_unique<HitLinePrinter>(out); },
      seconds, error);
}

}  // namespace pavex::bench
