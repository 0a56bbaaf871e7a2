// The pavex command end to end, as a user runs it: the exit statuses and
// messages of its command lines; `search --format` read back and compared
// with what the scripted host's events say of the same search; a database
// folder that is only read; passwords never printed; Ctrl-C.
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "hitformats/testing/hit_reader_test_util.h"
#include "host/tools/testing/db_tools_test_support.h"

namespace pavex::host {
namespace {

namespace fs = std::filesystem;
using hitformats::HitFormat;
using hitformats::HitRow;

// Runs the real pavex binary in child processes and judges a run by its exit status and by the
// files that caught its output. RunPavex joins Start, which forks and executes, to Finish, which
// waits and reads the files back; the interrupt tests call the two halves themselves so that they
// can signal the child in between. The files lie in the one folder of Work() and the input, out
// and err names are reused, so runs must follow one another. Demo and LargeDemo build their
// databases on first use through RunPavex itself, so they must be called before the run that needs
// them starts, never between its two halves.
struct Ran {
  // Stays -1 until Finish fills it in; Finish itself gives an exit status or 128 plus a signal
  // number.
  int status = -1;
  std::string out;
  std::string err;
};

// How a run differs from a plain one.
struct RunShape {
  std::string stdoutPath;                     // standard output goes to this file instead
  bool asOrdinaryUser = false;                // run as nobody when the test runs as root
  std::string input;                          // standard input
  // These go on top of the environment inherited from the test, and a name that is already set
  // there is replaced.
  std::vector<std::string> environment = {};  // NAME=VALUE added to the run's
};

// A file that cannot be opened reads as an empty string, not as an error. The interrupt tests rely
// on this while they wait for a child that has not yet created its output file.
std::string ReadAll(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// A folder under the temporary folder that every user may read.
class SharedFolder {
 public:
  // The mode 0755 lets another user enter and list the folder but not write in it. Without it a
  // run as nobody might not even reach the demo below.
  SharedFolder() : folder_() { chmod(folder_.path().c_str(), 0755); }
  const std::string& path() const { return folder_.path(); }

 private:
  testing::TempFolder folder_;
};

// Made at the first call and held by a pointer that is never deleted, so the path stays good for
// the static databases and for the environment that is registered before the tests run.
SharedFolder& Work() {
  static SharedFolder* work = new SharedFolder();
  return *work;
}

// Starts pavex with ARGS; its standard output and error go to files.
pid_t Start(const std::vector<std::string>& args, const RunShape& shape, const std::string& out,
            const std::string& err) {
  // The input is written and closed by the parent before the fork, so the child finds it complete.
  // A later Start truncates the same file, which is one more reason why runs must not overlap.
  const std::string input = Work().path() + "/input";
  std::ofstream(input, std::ios::binary | std::ios::trunc) << shape.input;
  const pid_t child = fork();
  // The parent returns here; from the next line on only the child runs, and it leaves by execv or
  // _exit. Using _exit keeps the copied test process from running its exit handlers or flushing
  // the test's buffered output a second time.
  if (child != 0) return child;
  const int in = open(input.c_str(), O_RDONLY);
  // With stdoutPath set, the file named by out is not opened at all, so what Finish reads from it
  // does not come from this run. Rows that redirect their output therefore leave their expected
  // out part empty.
  const int outFd = open((shape.stdoutPath.empty() ? out : shape.stdoutPath).c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // The statuses 120, 121 and 122 tell failures of the set-up from those of pavex: files not
  // opened, user not changed, command not executed.
  if (in < 0 || outFd < 0 || errFd < 0) _exit(120);
  dup2(in, 0);
  dup2(outFd, 1);
  dup2(errFd, 2);
  // putenv keeps the pointer instead of copying the text, which is fine here because shape
  // outlives the execv that hands the environment on.
  for (const std::string& setting : shape.environment) putenv(const_cast<char*>(setting.c_str()));
  // The group must be given up first, since a process that has left root by setuid may no longer
  // change its group. The output files are already open by now, so nobody needs no right to create
  // files in the work folder.
  if (shape.asOrdinaryUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    _exit(121);
  }
  std::vector<char*> argv = {const_cast<char*>(PAVEX_COMMAND)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  execv(PAVEX_COMMAND, argv.data());
  _exit(122);
}

// Reaps the child, so its process id must not be signalled after this call. A child ended by a
// signal gets 128 plus the signal's number, as in a shell: SIGINT is 2 and gives 130. A pavex that
// exits with 130 by itself looks the same, so the interrupt tests check its message too.
Ran Finish(pid_t child, const std::string& out, const std::string& err) {
  Ran ran;
  int status = 0;
  waitpid(child, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.out = ReadAll(out);
  ran.err = ReadAll(err);
  return ran;
}

// Blocks until the command ends. The next call overwrites both files, but the returned Ran holds
// their contents as strings and is not affected.
Ran RunPavex(const std::vector<std::string>& args, const RunShape& shape = {}) {
  const std::string out = Work().path() + "/out";
  const std::string err = Work().path() + "/err";
  return Finish(Start(args, shape, out, err), out, err);
}

// The demo database, made once, in a folder nobody but its owner may write.
const std::string& Demo() {
  // The initializer runs once, inside the first call, and uses RunPavex and so the shared output
  // files. A failed init-db is reported as a failure of whichever test came first, and the path is
  // returned all the same.
  static const std::string* demo = [] {
    auto* path = new std::string(Work().path() + "/demo");
    const Ran made = RunPavex({"init-db", "--demo", *path});
    EXPECT_EQ(made.status, 0) << made.err;
    for (const fs::directory_entry& file : fs::directory_iterator(*path)) {
      chmod(file.path().c_str(), 0444);
    }
    // The file modes stop writes to the databases, and the folder's mode stops new files beside
    // them. Neither binds root, which is why the read-only cases also run as an ordinary user.
    chmod(path->c_str(), 0555);
    return path;
  }();
  return *demo;
}

// Building the map calls Demo() even for a word without a placeholder, so the first expansion
// makes the demo database. Expand arguments before starting a run, as the tests do. With a work
// folder /tmp/w, "{work}/none" becomes "/tmp/w/none".
std::string Expand(std::string word) {
  for (const auto& [name, value] :
       std::map<std::string, std::string>{{"{demo}", Demo()}, {"{work}", Work().path()}}) {
    // Searches again from the start after each replacement, so a placeholder may occur several
    // times. The loop ends only because the values do not contain the placeholder's own name.
    for (size_t at; (at = word.find(name)) != std::string::npos;)
      word.replace(at, name.size(), value);
  }
  return word;
}

// One command line and what it must give.
struct CommandCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> args;  // {demo} and {work} are replaced
  int status;
  const char* out;  // a part of standard output ("" for anything)
  const char* err;  // a part of standard error ("" for anything)
  RunShape shape = {};
  // The default makes each row a check against a leaked password, even when its command line has
  // none; a row may name another text instead.
  const char* never = "hunter2";  // what neither output may hold
};

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

// Looks for parts, not whole outputs. An empty expected part is found at position 0 and so matches
// anything. Placeholders are replaced in the arguments, the output path and the expected error,
// but not in the expected output, so a row must not use them there.
TEST_P(CommandLineTest, ExitsAndSays) {
  const CommandCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(Expand(arg));
  RunShape shape = c.shape;
  shape.stdoutPath = Expand(shape.stdoutPath);
  const Ran ran = RunPavex(args, shape);
  EXPECT_EQ(ran.status, c.status) << ran.out << ran.err;
  EXPECT_NE(ran.out.find(c.out), std::string::npos) << ran.out;
  EXPECT_NE(ran.err.find(Expand(c.err)), std::string::npos) << ran.err;
  EXPECT_EQ((ran.out + ran.err).find(c.never), std::string::npos) << ran.out << ran.err;
}

// Opening /dev/full succeeds and writing to it fails with "No space left on device", so the error
// meets pavex at its first flushed write and not Start at its open.
const RunShape kToFullDisk{"/dev/full"};
// Changes the user only when the test runs as root; otherwise the run keeps the user of the test.
const RunShape kOrdinaryUser{"", true};

// The statuses follow one scheme: 2 for a mistake in the command line, 1 for work that could not
// be done or written, 3 for a search that had to leave a system out, 0 otherwise. A failed connect
// inside a host script is an error line on standard output and still ends with 0. New rows that
// need a password should use the word in CommandCase's never, or set their own.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineTest,
    ::testing::Values(
        // GNU conventions.
        CommandCase{"version", {"--version"}, 0, "pavex 1.", ""},
        CommandCase{"version_short", {"-V"}, 0, "pavex 1.", ""},
        CommandCase{"help", {"--help"}, 0, "usage: pavex COMMAND", ""},
        CommandCase{"help_short", {"-h"}, 0, "usage: pavex COMMAND", ""},
        CommandCase{"help_command", {"help", "search"}, 0, "--format text|jsonl|csv|tsv", ""},
        CommandCase{"help_init_db", {"help", "init-db"}, 0, "usage: pavex init-db", ""},
        CommandCase{"help_unknown", {"help", "nope"}, 2, "", "pavex: unknown command nope"},
        CommandCase{"no_command", {}, 2, "", "usage: pavex COMMAND"},
        CommandCase{"unknown_command", {"nope"}, 2, "", "pavex: unknown command nope"},
        CommandCase{"search_help", {"search", "-h"}, 0, "--limit N", ""},
        CommandCase{"search_help_documents_progress", {"search", "--help"}, 0, "--progress", ""},
        CommandCase{"host_help", {"host", "--help"}, 0, "usage: pavex host", ""},
        CommandCase{"gui_help", {"gui", "-h"}, 0, "usage: pavex gui", ""},
        CommandCase{"register_help", {"register", "--help"}, 0, "usage: pavex register", ""},
        CommandCase{"bench_help", {"bench", "--help"}, 0, "usage: pavex bench", ""},
        CommandCase{
            "host_bad_option", {"host", "--fast"}, 2, "", "pavex host: unknown option --fast"},
        CommandCase{"host_missing_value", {"host", "--script"}, 2, "", "--script needs a value"},
        CommandCase{"gui_bad_option", {"gui", "--fast"}, 2, "", "pavex gui: unknown option --fast"},
        CommandCase{"gui_operand", {"gui", "db"}, 2, "", "pavex gui: unexpected argument db"},
        CommandCase{"gui_db_twice",
                    {"gui", "--db", "{demo}", "--db", "{demo}"},
                    2,
                    "",
                    "--db is given twice"},
        CommandCase{"search_db_twice",
                    {"search", "--db", "{demo}", "--db", "{work}", "北京"},
                    2,
                    "",
                    "--db is given twice"},
        CommandCase{"search_bad_format",
                    {"search", "--db", "{demo}", "--format", "xml", "北京"},
                    2,
                    "",
                    "--format takes text, jsonl, csv or tsv"},
        CommandCase{"search_bad_limit",
                    {"search", "--db", "{demo}", "--limit", "-1", "北京"},
                    2,
                    "",
                    "--limit"},
        // Write errors.
        CommandCase{"help_to_full_disk", {"--help"}, 1, "", "cannot write the output", kToFullDisk},
        CommandCase{"search_help_to_full_disk",
                    {"search", "--help"},
                    1,
                    "",
                    "cannot write the output",
                    kToFullDisk},
        CommandCase{"search_to_full_disk",
                    {"search", "--db", "{demo}", "北京"},
                    1,
                    "",
                    "cannot write the output: No space left on device",
                    kToFullDisk},
        CommandCase{"jsonl_to_full_disk",
                    {"search", "--db", "{demo}", "--format", "jsonl", "北京"},
                    1,
                    "",
                    "No space left on device",
                    kToFullDisk},
        // What cannot be searched.
        CommandCase{"search_no_database",
                    {"search", "--db", "{work}/none", "北京"},
                    1,
                    "",
                    "no database in {work}/none"},
        CommandCase{"search_missing_table",
                    {"search", "--db", "{demo}", "--system", "NOPE=没有", "北京"},
                    3,
                    "没有（NOPE）：0 条记录",
                    "warning: 没有 (NOPE) cannot be searched: TESK_DATA has no table NOPE"},
        // The demo folder cannot be written by an ordinary user: a search
        // there reads it all the same.
        CommandCase{"search_read_only_folder",
                    {"search", "--db", "{demo}", "北京"},
                    0,
                    "4 个系统，共 ",
                    "",
                    kOrdinaryUser},
        CommandCase{"search_unreadable_folder",
                    {"search", "--db", "{work}/locked/demo", "北京"},
                    1,
                    "",
                    "cannot read {work}/locked/demo",
                    kOrdinaryUser},
        CommandCase{"gui_unreadable_folder",
                    {"gui", "--db", "{work}/locked/demo"},
                    1,
                    "",
                    "cannot read {work}/locked/demo",
                    kOrdinaryUser},
        CommandCase{"bench_unreadable_folder",
                    {"bench", "--records", "10", "--target", "sqlite:{work}/locked"},
                    1,
                    "",
                    "cannot read {work}/locked",
                    kOrdinaryUser},
        // Passwords are never printed.
        CommandCase{"search_odbc_password",
                    {"search", "--target", "odbc:DSN=nothing;UID=u;PWD=hunter2;", "北京"},
                    1,
                    "",
                    "cannot open odbc:DSN=nothing;UID=u;PWD=***;"},
        CommandCase{"init_db_odbc_password",
                    {"init-db", "--target", "odbc:DSN=nothing;Password={hunter2;x}"},
                    1,
                    "",
                    "odbc:DSN=nothing;Password=***"},
        CommandCase{"bench_odbc_garbage",
                    {"bench", "--records", "10", "--target", "odbc:garbage;PWD=hunter2"},
                    1,
                    "",
                    "cannot connect to odbc:garbage;PWD=***: "},
        CommandCase{"host_connect_password",
                    {"host"},
                    0,
                    "[\"error\",\"connect: ",
                    "",
                    {"", false, "[\"connect\", \"odbc:DSN=nothing;PWD=hunter2\"]\n"}}),
    [](const ::testing::TestParamInfo<CommandCase>& row) { return std::string(row.param.name); });

// A folder that only its owner (root, or the user running the test) may
// enter, holding a database: for the cases of an unreadable folder.
class LockedFolder : public ::testing::Environment {
 public:
  // Runs before the first test, so the rows that name {work}/locked find it. The contents are made
  // before the mode is narrowed to 0700; the database file is empty, as these cases are to fail on
  // the folder before its contents matter.
  void SetUp() override {
    const std::string locked = Work().path() + "/locked";
    fs::create_directories(locked + "/demo");
    std::ofstream(locked + "/demo/TESK_SYS.db");
    chmod(locked.c_str(), 0700);
  }
};
// Registered while the program's statics are initialized, which is before the tests are run. The
// framework takes ownership of the object, so it must not be deleted here.
const auto* const kLocked = ::testing::AddGlobalTestEnvironment(new LockedFolder);

// ---- --format against the scripted host's events -----------------------

// The hits that the scripted host's events of its last command (a search or
// a narrowing) say, as the formats give them.
std::vector<HitRow> HitsOfLastCommand(const std::string& lines) {
  // Hits gather in current and move to last when a command reports its end, so each finished
  // command replaces the hits of the one before. Events after the final "done" or "error" would
  // not be returned.
  std::vector<HitRow> last, current;
  std::string system, table;
  int record = 0;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions gives a discarded value for a line that is not JSON; that is not
    // an array, so the next line skips it.
    const nlohmann::json item = nlohmann::json::parse(line, nullptr, false);
    if (!item.is_array() || item.empty()) continue;
    if (item[0] == "done" || item[0] == "error") {
      last = std::move(current);
      current.clear();
    } else if (item[0] == "event" && item[1] == "StartSearchMainTable") {
      // Later hits carry this system and table until the next such event, and record numbers start
      // again at 1 for each system.
      system = item[2];
      table = item[3];
      record = 0;
    } else if (item[0] == "event" && item[1] == "SearchInfo") {
      // Only the first hit of a record has the flag set, so further hits share its number: flags
      // true, false, true give the records 1, 1, 2.
      if (item[2].get<bool>()) ++record;
      current.push_back({system, table, std::to_string(record), item[3], item[4], item[5]});
    }
  }
  return last;
}

struct FormatCase {
  const char* name;
  // Applied in this order, both as SearchInResult calls of the host and as --narrow options of the
  // search.
  std::vector<std::string> narrowings;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

// Runs one search through the scripted host and takes its events as the expected hits, then runs
// the same search in each machine-readable format and compares the rows read back. The comparison
// includes order, so the script must add the systems in the order that pavex search uses. A system
// added to the demo's catalog has to be added here too.
TEST_P(FormatTest, EveryFormatReadsBackAsTheHostsEventsSay) {
  const std::string phrase = "北京";
  // The catalog's systems, in the order pavex search takes them.
  std::string script = "[\"connect\", \"sqlite:" + Demo() + "\"]\n[\"create\"]\n[\"Init\", 1]\n";
  for (const char* system : {"[\"CONTRACT\", \"合同管理\"]", "[\"CUSTOMER\", \"客户管理\"]",
                             "[\"DOCUMENT\", \"公文管理\"]", "[\"MEETING\", \"会议管理\"]"}) {
    // Parsing the pair and dumping its parts gives correctly quoted JSON strings for the script
    // line. The phrase and the narrowings are pasted in as they are, so they must not contain
    // quotes or backslashes.
    const nlohmann::json pair = nlohmann::json::parse(system);
    script += "[\"AddChooseItem\", " + pair[0].dump() + ", " + pair[1].dump() + "]\n";
  }
  script += "[\"SearchSystem\", \"" + phrase + "\"]\n";
  std::vector<std::string> narrowed;
  for (const std::string& narrowing : GetParam().narrowings) {
    script += "[\"SearchInResult\", \"" + narrowing + "\"]\n";
    narrowed.push_back("--narrow");
    narrowed.push_back(narrowing);
  }
  const Ran host = RunPavex({"host"}, {"", false, script});
  ASSERT_EQ(host.status, 0) << host.err;
  const std::vector<HitRow> expected = HitsOfLastCommand(host.out);
  // Guards against a hollow success, in which both sides are empty and therefore equal.
  ASSERT_GT(expected.size(), 10u) << host.out;

  for (const HitFormat format : {HitFormat::kJsonLines, HitFormat::kCsv, HitFormat::kTsv}) {
    std::vector<std::string> args = {"search", "--db", Demo(), "--format",
                                     std::string(hitformats::HitFormatName(format))};
    // The options go before the phrase, which stays the last argument. Two narrowings give
    // --narrow 采购 --narrow 2024 and then 北京.
    args.insert(args.end(), narrowed.begin(), narrowed.end());
    args.push_back(phrase);
    const Ran search = RunPavex(args);
    ASSERT_EQ(search.status, 0) << search.err;
    std::vector<HitRow> rows;
    std::string error;
    ASSERT_TRUE(hitformats::ReadHits(format, search.out, &rows, &error))
        << hitformats::HitFormatName(format) << ": " << error;
    EXPECT_EQ(rows, expected) << hitformats::HitFormatName(format);
  }
}

INSTANTIATE_TEST_SUITE_P(Searches, FormatTest,
                         ::testing::Values(FormatCase{"search", {}},
                                           FormatCase{"narrowed", {"采购"}},
                                           FormatCase{"narrowed_twice", {"采购", "2024"}}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- A folder that is read only changes in nothing -----------------------

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Maps file names to whole contents, so comparing two snapshots shows a file that was added,
  // removed or changed. Subfolders are not entered.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    files[file.path().filename().string()] = ReadAll(file.path().string());
  }
  return files;
}

TEST(ReadOnlySearchTest, ASearchChangesAndCreatesNoFile) {
  const auto before = Snapshot(Demo());
  // Under root the first run is made as nobody and the second as root, whom the modes do not hold
  // back; under another user both runs are the same.
  for (const bool ordinary : {true, false}) {
    const Ran ran = RunPavex({"search", "--db", Demo(), "北京"}, {"", ordinary});
    EXPECT_EQ(ran.status, 0) << ran.err;
  }
  auto after = Snapshot(Demo());
  // What SQLite's readers of a WAL database may leave where they can write.
  for (const char* index :
       {"TESK_SYS.db-shm", "TESK_SYS.db-wal", "TESK_DATA.db-shm", "TESK_DATA.db-wal"}) {
    // Forgiven only under root, and only when the file was not there before the searches. For an
    // ordinary user the folder cannot be written, so even these files would count as a change.
    if (!before.count(index) && geteuid() == 0) after.erase(index);
  }
  EXPECT_EQ(after, before);
}

// ---- A terminal in another codeset ---------------------------------------

// TEXT converted from CODESET to CODESET with iconv; "" when it cannot be.
std::string Converted(const std::string& text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  // Four bytes of output for each byte of input, and 16 to spare, leave ample room for UTF-8 to
  // GBK. For 北京, 6 bytes in UTF-8, the buffer has 40; GBK uses 4, outLeft ends at 36 and the
  // string is cut to 4.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* at = out.data();
  size_t outLeft = out.size();
  const size_t converted = iconv(converter, &in, &inLeft, &at, &outLeft);
  iconv_close(converter);
  // iconv returns the number of irreversible conversions, so only -1 means failure; zero is the
  // usual good result.
  if (converted == static_cast<size_t>(-1)) return "";
  out.resize(out.size() - outLeft);
  return out;
}

// A zh_CN.GBK locale of the test's own, as localedef makes it.
class GbkLocaleFolder {
 public:
  GbkLocaleFolder() : path_(Work().path() + "/locales") {
    // Does not fail when the folder exists, so the second locale test can build its own object
    // over the same path.
    fs::create_directories(path_);
    const std::string command = "localedef -i zh_CN -f GBK " + path_ + "/zh_CN.GBK >/dev/null 2>&1";
    // The locale counts as made only when the command ran and exited with 0. The tests skip
    // themselves otherwise, since the child could not switch to that codeset.
    made_ = std::system(command.c_str()) == 0;
  }
  bool made() const { return made_; }
  // LOCPATH makes the C library look for locales in this folder, and LC_ALL overrides the other
  // locale settings inherited from the test.
  std::vector<std::string> environment() const { return {"LOCPATH=" + path_, "LC_ALL=zh_CN.GBK"}; }

 private:
  std::string path_;
  bool made_ = false;
};

// Takes a UTF-8 run as the model and converts its whole output to GBK for the comparison, so the
// text must agree byte for byte. The phrase is passed in GBK bytes, as a terminal in that codeset
// would send it.
TEST(LocaleTest, APhraseTypedInGbkFindsWhatItShouldAndTheTextReadsThere) {
  const GbkLocaleFolder gbk;
  if (!gbk.made()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  const std::string phrase = "北京 采购";
  const Ran utf8 = RunPavex({"search", "--db", Demo(), phrase});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  RunShape inGbk;
  inGbk.environment = gbk.environment();
  const Ran text = RunPavex({"search", "--db", Demo(), Converted(phrase, "UTF-8", "GBK")}, inGbk);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, Converted(utf8.out, "UTF-8", "GBK"));
  // The machine-readable shapes stay UTF-8 whatever the locale.
  const Ran jsonl = RunPavex(
      {"search", "--db", Demo(), "--format", "jsonl", Converted(phrase, "UTF-8", "GBK")}, inGbk);
  const Ran jsonlUtf8 = RunPavex({"search", "--db", Demo(), "--format", "jsonl", phrase});
  EXPECT_EQ(jsonl.status, 0) << jsonl.err;
  EXPECT_EQ(jsonl.out, jsonlUtf8.out);
  // Two empty outputs would also be equal; the size shows that hits were really compared.
  EXPECT_GT(jsonl.out.size(), 1000u);
}

TEST(LocaleTest, TheWarningsReadInTheTerminalsCodesetToo) {
  const GbkLocaleFolder gbk;
  if (!gbk.made()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  RunShape inGbk;
  inGbk.environment = gbk.environment();
  // A system whose table is missing, and one named twice.
  const std::vector<std::string> systems = {"--system",      "NOPE=不存在的系统", "--system",
                                            "CONTRACT=合同", "--system",          "CONTRACT=合同"};
  for (const char* format : {"text", "jsonl"}) {
    // The GBK list is copied after the database path is in it, so only the words added below are
    // converted. ASCII words such as --system have the same bytes in GBK.
    std::vector<std::string> utf8Args = {"search", "--db", Demo()}, gbkArgs = utf8Args;
    if (std::string(format) != "text") {
      for (auto* args : {&utf8Args, &gbkArgs}) args->insert(args->end(), {"--format", format});
    }
    for (const std::string& word : systems) {
      utf8Args.push_back(word);
      gbkArgs.push_back(Converted(word, "UTF-8", "GBK"));
    }
    utf8Args.push_back("北京");
    gbkArgs.push_back(Converted("北京", "UTF-8", "GBK"));
    const Ran utf8 = RunPavex(utf8Args);
    // One system has no table, so the search ends with 3, as in the row search_missing_table. This
    // and the next check make sure that there is a warning with Chinese text before the two error
    // outputs are compared.
    ASSERT_EQ(utf8.status, 3) << utf8.err;
    ASSERT_NE(utf8.err.find("不存在的系统 (NOPE) cannot be searched"), std::string::npos)
        << utf8.err;
    const Ran inTheLocale = RunPavex(gbkArgs, inGbk);
    EXPECT_EQ(inTheLocale.status, 3) << format;
    EXPECT_EQ(inTheLocale.err, Converted(utf8.err, "UTF-8", "GBK")) << format;
  }
}

// ---- Ctrl-C --------------------------------------------------------------

// A copy of the demo whose contracts are many, so that a search runs long.
const std::string& LargeDemo() {
  // Built once and shared by the interrupt tests. As it runs pavex itself, it must be finished
  // before Start is entered; passing LargeDemo() as an argument ensures that.
  static const std::string* large = [] {
    auto* path = new std::string(Work().path() + "/large");
    EXPECT_EQ(RunPavex({"init-db", "--demo", *path}).status, 0);
    const testing::SqlRows columns =
        testing::ReadFile(*path, "TESK_DATA", "Select name From pragma_table_info('CONTRACT')");
    // The column names are read from the table, starting at row 1 of the result, so the copying
    // does not depend on the table's layout.
    std::string list;
    for (size_t i = 1; i < columns.size(); ++i) list += (i > 1 ? ", " : "") + *columns[i][0];
    // Each round inserts the table into itself and so doubles it: 9 rounds multiply the contracts
    // by 2 to the 9th, or 512.
    for (int doubling = 0; doubling < 9; ++doubling) {
      EXPECT_TRUE(testing::WriteFile(
          *path, "TESK_DATA",
          "Insert Into CONTRACT (" + list + ") Select " + list + " From CONTRACT"));
    }
    return path;
  }();
  return *large;
}

struct InterruptCase {
  const char* name;
  // How many times SIGINT is sent; the same outcome is expected for one press and for two.
  int interrupts;
};

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, WhatWasFoundIsWrittenWithTheMark) {
  const std::string out = Work().path() + "/interrupted-" + GetParam().name;
  const std::string err = out + "-err";
  // Start truncates the file only once the child opens it. Until then the wait below could see old
  // output from a repeated test and send the signal too early.
  fs::remove(out);
  const pid_t child =
      Start({"search", "--db", LargeDemo(), "--format", "jsonl", "北京"}, {}, out, err);
  // Once the first hits are out, Ctrl-C.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for 100000 bytes, so that the search is certainly under way, but no longer than 60
  // seconds, so that a silent child cannot hang the loop. The signal is sent in either case.
  while (ReadAll(out).size() < 100000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < GetParam().interrupts; ++i) {
    kill(child, SIGINT);
    // The same signal sent again while still pending is merged into one, so the pause gives the
    // child time to take the first. If the child has already ended, its id stays reserved until
    // Finish reaps it, and the extra signal reaches no other process.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const Ran ran = Finish(child, out, err);
  EXPECT_EQ(ran.status, 130) << ran.err;
  EXPECT_NE(ran.err.find("interrupted: the result is incomplete"), std::string::npos) << ran.err;
  // Every line written is a whole hit.
  std::vector<HitRow> rows;
  std::string error;
  EXPECT_TRUE(hitformats::ReadHits(HitFormat::kJsonLines, ran.out, &rows, &error)) << error;
  // The two bounds together show an interrupted search: it had written a good deal, yet stopped
  // before the full result.
  EXPECT_GT(rows.size(), 1000u);
  // And the search did stop: the whole result is far larger.
  EXPECT_LT(rows.size(), 200000u);
}

TEST(InterruptTextTest, TheTextEndsWithTheMark) {
  const std::string out = Work().path() + "/interrupted-text";
  const std::string err = out + "-err";
  fs::remove(out);
  const pid_t child = Start({"search", "--db", LargeDemo(), "北京"}, {}, out, err);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadAll(out).size() < 100000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGINT);
  const Ran ran = Finish(child, out, err);
  EXPECT_EQ(ran.status, 130) << ran.err;
  // A failure prints at most the last 300 bytes, where the mark is expected, because the whole
  // output is large.
  EXPECT_NE(ran.out.rfind("（已取消，结果不完整）。\n"), std::string::npos)
      << ran.out.substr(ran.out.size() > 300 ? ran.out.size() - 300 : 0);
}

// The name goes into both the test's name and its output file's name, so the two cases do not
// share files.
INSTANTIATE_TEST_SUITE_P(Presses, InterruptTest,
                         ::testing::Values(InterruptCase{"once", 1}, InterruptCase{"twice", 2}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::host
