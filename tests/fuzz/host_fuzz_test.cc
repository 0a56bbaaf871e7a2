// The scripted host under fuzzed scripts: the project's own scripts mutated
// (lines dropped, repeated, swapped, cut, bytes flipped, values replaced by
// hostile ones) and scripts generated from the commands of the protocol.
// Each script runs in a child process of its own, in a fresh folder, with
// the real component on SQLite: the child must end normally (no crash, no
// sanitizer report, no hang), and every line that is not blank or a comment
// must end with a completion line, ["done", ...] or ["error", ...].
//
// Each shard runs its share of the scripts from its own seed, so that a run
// is the same every time. A failing script is written into the build folder
// (fuzz-failures/) to be run again with `pavex host --script`.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/script/json_lines.h"
#include "host/script/script_runner.h"
#include "zavazaz/zavazaz.h"

namespace pavex::fuzz {
namespace {

using host::DumpLine;
using host::LineKind;
using host::LineSink;
using host::ParsedLine;
using host::ParseLine;
using host::ScriptRunner;
using json = nlohmann::ordered_json;
using Script = std::vector<std::string>;

constexpr int kShards = 8;
// The longest a script may take before it counts as hanging.
constexpr unsigned kSecondsPerScript = 30;

// How many scripts of each kind a shard runs: PAVEX_FUZZ_SCRIPTS in all
// (half mutated, half generated), spread over the shards.
int ScriptsPerShard() {
  const char* all = std::getenv("PAVEX_FUZZ_SCRIPTS");
  const int total = all && *all ? std::atoi(all) : 3000;
  return std::max(1, total / kShards);
}

std::vector<Script> Corpus() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(PAVEX_SCRIPTS_DIR)) {
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<Script> corpus;
  for (const auto& file : files) {
    std::ifstream in(file);
    Script script;
    for (std::string line; std::getline(in, line);) script.push_back(line);
    corpus.push_back(std::move(script));
  }
  return corpus;
}

// Values a person or a broken host might put anywhere.
json HostileValue(std::mt19937& random) {
  static const std::vector<json> kValues = [] {
    std::vector<json> values = {
        "",
        " ",
        std::string("北\0京", 4),
        std::string(1, '\0'),
        "'; Drop Table XTJS; --",
        "%_^[]'\"\\",
        "CONTRACT",
        "contract",
        "TESK_DATA",
        "TESK_SYS",
        "lstChose",
        "lstCanChoose",
        "tabItem",
        "frmSet",
        "SearchInfo",
        "StartSearchMainTable",
        "合同 北京",
        std::string(5000, 'x'),
        std::string(3000, '\xe5'),  // bytes that are not UTF-8
        -1,
        0,
        1,
        2,
        7,
        32767,
        32768,
        2147483647,
        2147483648.0,
        -2147483649.0,
        9007199254740993.0,
        1e308,
        -1e308,
        0.5,
        true,
        false,
        nullptr,
        json::array(),
        json::object(),
        json::array({"SearchSystem", "北京"}),
        json::array({"on", "SearchInfo", 1, json::array({"cancelSearching"})}),
    };
    json deep = json::array();
    for (int i = 0; i < 60; ++i) deep = json::array({deep});
    values.push_back(deep);
    return values;
  }();
  return kValues[random() % kValues.size()];
}

// Text that no JSON value of the library holds as it is read: numbers
// beyond a double, nesting far too deep, escapes of a NUL and of half a
// surrogate pair.
std::string HostileText(std::mt19937& random) {
  switch (random() % 6) {
    case 0:
      return "1e400";
    case 1:
      return "-1e400";
    case 2:
      return "123456789012345678901234567890";
    case 3: {
      const std::size_t depth = 1000 + random() % 200000;
      return std::string(depth, '[') + std::string(depth, ']');
    }
    case 4:
      return R"("a\u0000b")";
    default:
      return R"("\ud800")";
  }
}

// Replaces one value somewhere inside VALUE (the command name excepted).
void ReplaceSomeValue(json& value, std::mt19937& random, int depth = 0) {
  if (!value.is_array() || value.empty()) {
    value = HostileValue(random);
    return;
  }
  const std::size_t first = depth == 0 ? 1 : 0;
  if (value.size() <= first) {
    value.push_back(HostileValue(random));
    return;
  }
  json& chosen = value[first + random() % (value.size() - first)];
  if (chosen.is_array() && depth < 8 && random() % 2 == 0) {
    ReplaceSomeValue(chosen, random, depth + 1);
  } else {
    chosen = HostileValue(random);
  }
}

// clang-format off
const char* const kCommands[] = {
    "connect", "dbkind", "sql", "trace", "create", "select", "release", "Init",
    "AddChooseItem", "remvoeChooseItem", "FieldsSet", "SearchSystem", "SearchInResult",
    "cancelSearching", "on", "ui", "clock", "wait", "screen", "inspect", "until"};
// clang-format on
const char* const kEvents[] = {
    "LoadingFields",         "LoadFinishFields",     "LoadFinishSelectedFields",
    "LoadingSelectedFields", "StartSearchMainTable", "SearchInfo"};
const char* const kInspections[] = {"instance", "frmSet", "results", "frmState", "nothing"};
const char* const kPhrases[] = {"北京", "合同 北京", "a",   "",     "  ",
                                "50%",  "O'Brien",   "x_y", "采购", "尾巴"};
const char* const kTables[] = {"CONTRACT", "contract", "DOC", "NOPE", "A B", "X;Y"};

json GeneratedCommand(std::mt19937& random, int depth = 0);

json GeneratedUi(std::mt19937& random) {
  switch (random() % 8) {
    case 0:
      return json::array({"ui", "click", "tabItem", static_cast<int>(random() % 4)});
    case 1:
      return json::array({"ui", "itemclick", random() % 2 ? "lstCanChoose" : "lstChose",
                          static_cast<int>(random() % 4)});
    case 2:
      return json::array({"ui", "dblclick", random() % 2 ? "lstCanChoose" : "lstChose"});
    case 3:
      return json::array({"ui", "click", "cmdMoveItem", static_cast<int>(random() % 5)});
    case 4:
      return json::array({"ui", "click", random() % 2 ? "cmdSave" : "cmdCancel"});
    case 5:
      return json::array({"ui", "close", random() % 2 ? "frmSet" : "frmState"});
    case 6:
      return json::array({"ui", "click", "Command1"});
    default:
      return json::array({"ui", "wait", static_cast<double>(random() % 3)});
  }
}

json GeneratedCommand(std::mt19937& random, int depth) {
  const std::string name = kCommands[random() % std::size(kCommands)];
  json command = json::array({name});
  const auto pick = [&](const auto& options) { return options[random() % std::size(options)]; };
  if (name == "connect") {
    command.push_back("sqlite:db");
  } else if (name == "dbkind" || name == "select" || name == "Init") {
    command.push_back(static_cast<int>(random() % 3));
  } else if (name == "sql") {
    command.push_back("TESK_DATA");
    command.push_back(random() % 2 ? "Select * From XTJS" : "Delete From XTJS Where CL00 = 1");
  } else if (name == "trace") {
    command.push_back(random() % 2 == 0);
  } else if (name == "AddChooseItem") {
    command.push_back(pick(kTables));
    command.push_back(pick(kPhrases));
  } else if (name == "remvoeChooseItem") {
    command.push_back(pick(kTables));
  } else if (name == "SearchSystem" || name == "SearchInResult") {
    command.push_back(pick(kPhrases));
  } else if (name == "on") {
    command.push_back(pick(kEvents));
    command.push_back(static_cast<int>(1 + random() % 3));
    command.push_back(depth < 3 ? GeneratedCommand(random, depth + 1)
                                : json::array({"cancelSearching"}));
  } else if (name == "ui") {
    command = GeneratedUi(random);
  } else if (name == "clock" || name == "wait") {
    command.push_back(static_cast<double>(random() % 100000) / 10);
  } else if (name == "screen") {
    command.push_back(static_cast<int>(random() % 40000) - 1000);
    command.push_back(static_cast<int>(random() % 40000) - 1000);
  } else if (name == "inspect") {
    command.push_back(pick(kInspections));
  } else if (name == "until") {
    // Instants long past or far ahead: none that holds the script.
    const double instants[] = {0, -1, 1e12, 1e308};
    command.push_back(pick(instants));
  }
  if (random() % 8 == 0) ReplaceSomeValue(command, random);
  return command;
}

// A database worth searching, as the generated scripts begin.
const Script kGeneratedSetUp = {
    R"js(["connect", "sqlite:db"])js",
    R"js(["sql", "TESK_SYS", "Create Table SMTN (ST01 TEXT, ST02 TEXT, ST08 TEXT, ST09 TEXT, ST10 TEXT, ST11 TEXT)"])js",
    R"js(["sql", "TESK_SYS", "Create Table SMCN (SC01 TEXT, SC02 TEXT, SC03 TEXT)"])js",
    R"js(["sql", "TESK_DATA", "Create Table XTJS (CL00 INTEGER PRIMARY KEY, CLPS INTEGER, JS01 TEXT, JS02 TEXT, JS03 TEXT)"])js",
    R"js(["sql", "TESK_SYS", "Insert Into SMTN Values ('CONTRACT', '合同', 'CT00', 'X', 'X', 'X')"])js",
    R"js(["sql", "TESK_SYS", "Insert Into SMCN Values ('CONTRACT', 'TITLE', '标题'), ('CONTRACT', 'PARTY', '对方')"])js",
    R"js(["sql", "TESK_DATA", "Insert Into XTJS Values (1, 0, 'CONTRACT', 'TITLE', '标题')"])js",
    R"js(["sql", "TESK_DATA", "Create Table CONTRACT (TITLE TEXT, PARTY TEXT, CT00 TEXT)"])js",
    R"js(["sql", "TESK_DATA", "Insert Into CONTRACT Values ('北京合同', 'O''Brien', '1'), ('合同 北京 采购', NULL, '2')"])js",
    R"js(["create"])js",
    R"js(["Init", 1])js",
    R"js(["AddChooseItem", "CONTRACT", "合同"])js",
};

Script Generated(std::mt19937& random) {
  Script script = random() % 4 ? kGeneratedSetUp : Script{};
  const int commands = 5 + static_cast<int>(random() % 25);
  for (int i = 0; i < commands; ++i) script.push_back(DumpLine(GeneratedCommand(random)));
  return script;
}

std::string FlipSomeByte(std::string line, std::mt19937& random) {
  if (line.empty()) return "\x01";
  line[random() % line.size()] = static_cast<char>(random() % 256);
  return line;
}

Script Mutated(const std::vector<Script>& corpus, std::mt19937& random) {
  Script script = corpus[random() % corpus.size()];
  const int mutations = 1 + static_cast<int>(random() % 4);
  for (int m = 0; m < mutations && !script.empty(); ++m) {
    const std::size_t at = random() % script.size();
    switch (random() % 8) {
      case 0:
        script.erase(script.begin() + static_cast<long>(at));
        break;
      case 1:
        script.insert(script.begin() + static_cast<long>(at), script[at]);
        break;
      case 2:
        std::swap(script[at], script[random() % script.size()]);
        break;
      case 3:
        script[at] = script[at].substr(0, script[at].empty() ? 0 : random() % script[at].size());
        break;
      case 4:
        script[at] = FlipSomeByte(script[at], random);
        break;
      case 5: {
        const ParsedLine parsed = ParseLine(script[at]);
        if (parsed.kind != LineKind::kValue) break;
        json value = parsed.value;
        ReplaceSomeValue(value, random);
        script[at] = DumpLine(value);
        break;
      }
      case 6: {
        // A value replaced by text, after the line is written.
        const ParsedLine parsed = ParseLine(script[at]);
        if (parsed.kind != LineKind::kValue) break;
        json value = parsed.value;
        const std::string hole = "@@hole@@";
        json replacement = hole;
        json* target = &value;
        while (target->is_array() && target->size() > 1 && random() % 3) {
          target = &(*target)[1 + random() % (target->size() - 1)];
        }
        if (target->is_array() && target->size() > 1) {
          (*target)[target->size() - 1] = replacement;
        } else if (target != &value) {
          *target = replacement;
        } else {
          break;
        }
        std::string text = DumpLine(value);
        const std::size_t place = text.find("\"" + hole + "\"");
        if (place != std::string::npos) text.replace(place, hole.size() + 2, HostileText(random));
        script[at] = text;
        break;
      }
      default:
        script.insert(script.begin() + static_cast<long>(at), DumpLine(GeneratedCommand(random)));
        break;
    }
  }
  return script;
}

// A connect anywhere in VALUE reaches a folder inside the script's own
// folder only: a fuzzed target must not make folders elsewhere.
void KeepConnectionsHome(json& value, int depth = 0) {
  if (!value.is_array() || depth > 200) return;
  if (!value.empty() && value[0] == "connect" && value.size() >= 2) {
    const bool home = value[1].is_string() && value[1] == "sqlite:db";
    if (!home) value[1] = "sqlite:db2";
  }
  for (json& element : value) KeepConnectionsHome(element, depth + 1);
}

// The script as it is run: waits move the script's clock only (a wait
// without one would really sleep), and connections stay at home.
Script Runnable(const Script& script) {
  Script out = {R"(["clock", 0])"};
  for (const std::string& line : script) {
    const ParsedLine parsed = ParseLine(line);
    if (parsed.kind != LineKind::kValue) {
      out.push_back(line);
      continue;
    }
    json value = parsed.value;
    KeepConnectionsHome(value);
    out.push_back(DumpLine(value));
  }
  return out;
}

// Keeps the last line of a run, and dumps every line as the command does.
class LastLineSink final : public LineSink {
 public:
  void write(const json& line) override {
    (void)DumpLine(line);
    last_ = line;
    ++count_;
  }
  void reset() {
    last_ = nullptr;
    count_ = 0;
  }
  bool endsInCompletion() const {
    return count_ > 0 && last_.is_array() && last_.size() == 2 &&
           (last_[0] == "done" || (last_[0] == "error" && last_[1].is_string()));
  }

 private:
  json last_;
  int count_ = 0;
};

bool IsSkipped(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r\f\v");
  return first == std::string::npos || line[first] == '#';
}

constexpr int kNoCompletion = 3;

// In the child: runs SCRIPT in FOLDER and ends the process.
[[noreturn]] void RunChild(const Script& script, const std::filesystem::path& folder) {
  alarm(kSecondsPerScript);
  if (::chdir(folder.c_str()) != 0) std::_Exit(2);
  zvz_SetDbsFlag(1);
  int status = 0;
  {
    LastLineSink sink;
    ScriptRunner runner(sink);
    for (std::size_t i = 0; i < script.size(); ++i) {
      sink.reset();
      runner.runLine(script[i]);
      if (!IsSkipped(script[i]) && !sink.endsInCompletion()) {
        std::fprintf(stderr, "line %zu ended without a completion line\n", i + 1);
        status = kNoCompletion;
        break;
      }
    }
  }
  std::exit(status);
}

// What became of one script, "" when all went well.
std::string RunScript(const Script& script, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork";
  if (child == 0) RunChild(script, folder);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return "cannot wait for the child";
  std::filesystem::remove_all(folder);
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return "";
    if (WEXITSTATUS(status) == kNoCompletion) return "a line ended without a completion line";
    return "the child exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    return "the script hung for " + std::to_string(kSecondsPerScript) + " s";
  }
  return "the child died of signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Where the scripts run: PAVEX_FUZZ_WORK, else a folder of this process in
// memory (/dev/shm, where every commit of SQLite costs no disk write), else
// in the temporary folder.
std::filesystem::path WorkFolder() {
  const char* work = std::getenv("PAVEX_FUZZ_WORK");
  if (work && *work) return work;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  return base / ("pavex-fuzz-" + std::to_string(::getpid()));
}

class HostFuzzTest : public ::testing::TestWithParam<int> {};

TEST_P(HostFuzzTest, EveryScriptEndsWellAndEveryLineIsAnswered) {
  const int shard = GetParam();
  const std::vector<Script> corpus = Corpus();
  ASSERT_FALSE(corpus.empty());
  std::mt19937 random(20261225u + static_cast<unsigned>(shard));
  const std::filesystem::path work = WorkFolder() / ("shard-" + std::to_string(shard));
  const std::filesystem::path failures = std::filesystem::path(PAVEX_FUZZ_BUILD) / "fuzz-failures";
  int failed = 0;
  const int count = ScriptsPerShard();
  for (int n = 0; n < count && failed < 5; ++n) {
    const bool mutated = n % 2 == 0;
    const Script script = Runnable(mutated ? Mutated(corpus, random) : Generated(random));
    const std::string problem = RunScript(script, work / "run");
    if (problem.empty()) continue;
    ++failed;
    std::filesystem::create_directories(failures);
    const std::filesystem::path saved =
        failures / ("shard" + std::to_string(shard) + "-" + std::to_string(n) + ".jsonl");
    std::ofstream out(saved);
    for (const std::string& line : script) out << line << '\n';
    ADD_FAILURE() << (mutated ? "mutated" : "generated") << " script " << n << ": " << problem
                  << "\n  saved as " << saved.string();
  }
  std::filesystem::remove_all(work);
  std::error_code ignored;
  std::filesystem::remove(WorkFolder(), ignored);  // when empty
}

INSTANTIATE_TEST_SUITE_P(Shards, HostFuzzTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace pavex::fuzz
