// The runner over a stand-in component: what the script sees of instances,
// methods, events, armed handlers, the person at the screen, the clock and
// the screen. The real component's scripts are in tests/scripts.
#include "host/script/script_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/client/component_client.h"
#include "host/client/testing/raise_event_test_util.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui/form.h"
#include "zavazaz/zavazaz.h"

namespace pavex::host {
namespace {

// How many of the next creates createComponent() refuses; each refusal takes one off. It is global
// because createComponent() is a free function with a fixed signature, which leaves the test no
// argument to pass it in.
int gCreatesToRefuse = 0;
// Goes up only when a create succeeds, so a refused one uses no number. It is kept apart from the
// runner's own numbering, so a script can check that selecting 1 really reaches the instance that
// reports {"number": 1}.
int gCreated = 0;  // the stand-in's own count, for inspect

// A form with nothing but a name, which is what the runner prints when the dialog waits and no
// input is left: ["ui-idle", "frmSet"].
class Dialog final : public ui::Form {
 public:
  Dialog() : Form(u"frmSet") {}
};

// What outlives a release of the instance from inside its own call.
struct FakeState {
  // Not owned; raise() uses it only while subscribed is true.
  EventReceiver* listener;
  int number;
  // Cleared by ~FakeComponent and read before each event, so a call still running after its
  // instance was released raises nothing more.
  bool subscribed = true;
};

// Stands in for the component: its methods raise events and use the
// desktop the way the real one does, as far as the runner's tests need.
//  Init(H)              odbc_GetDbsFlag, then sysUseDataBase(H, "TESK_DATA")
//  AddChooseItem        0
//  remvoeChooseItem     1
//  SearchSystem(P)      processes pending input; StartSearchMainTable("合同",
//                       "CONTRACT"); SearchInfo(true, "TITLE", "标题", P);
//                       SearchInfo(false, "CT00", "编号", "7")
//  SearchInResult       fails
//  FieldsSet            a message box
//  cancelSearching      shows a dialog modally
class FakeComponent final : public ComponentObject {
 public:
  // subscribed is not named in the braces and keeps its default, true.
  FakeComponent(EventReceiver& listener, int number)
      : state_(std::make_shared<FakeState>(FakeState{&listener, number})) {}
  // Changes the flag and leaves the rest: the state lives on while a running call() holds its own
  // pointer to it, and that call then finds that it must stop raising events.
  ~FakeComponent() override { state_->subscribed = false; }

  // Picks the behaviour by method name. A name without a branch falls through to the end and
  // returns the untouched result, as FieldsSet and cancelSearching do, and the runner prints that
  // as ["done", null].
  CallResult call(std::string_view method,
                  const std::vector<nlohmann::ordered_json>& args) override {
    // Nothing of *this is touched below: a handler may release it.
    const std::shared_ptr<FakeState> state = state_;
    CallResult result;
    // The order of the two library calls can be seen: with trace on they print as two "db" lines,
    // odbc_GetDbsFlag first. Their results are dropped, as the tests look at those lines alone.
    if (method == "Init") {
      // Takes exactly one integer, checked before the library is called: ["Init", 0] passes and
      // ["Init", "one"] fails. The braces give success, value and error text in that order.
      if (args.size() != 1 || !args[0].is_number_integer())
        return {false, nullptr, "type mismatch"};
      (void)odbc_GetDbsFlag();
      (void)sysUseDataBase(args[0].get<std::int32_t>(), "TESK_DATA");
    } else if (method == "AddChooseItem") {
      result.value = 0;
    } else if (method == "remvoeChooseItem") {
      result.value = 1;
    } else if (method == "SearchSystem") {
      // Input queued by "ui" is handled here, ahead of the first event. So the "ui-dropped" lines
      // come before StartSearchMainTable, and a queued ["ui", "wait", 2] moves the clock only now,
      // from 3601.5 to 3603.5.
      ui::Desktop::current().processPendingMessages();
      // Before this returns, a handler may release the instance, create another or call
      // SearchSystem on that one, so the lines after it rely on state and args alone.
      raise(*state, "StartSearchMainTable", {"合同", "CONTRACT"});
      // args is the caller's vector and not a member, so it can still be read after handlers have
      // run. at() throws std::out_of_range when the script gave no argument.
      raise(*state, "SearchInfo", {true, "TITLE", "标题", args.at(0)});
      // Raises nothing if a handler of the event above released the instance.
      // AHandlerMayReleaseTheRaisingInstance expects no CT00 line for that reason, yet the call
      // still completes with ["done", null].
      raise(*state, "SearchInfo", {false, "CT00", "编号", "7"});
    } else if (method == "SearchInResult") {
      // A failure is returned and not thrown, and its text becomes the error line with no method
      // name in front.
      return {false, nullptr, "no result list"};
    } else if (method == "FieldsSet") {
      // Prints as ["ui-message", title, text], and the call then goes on to its completion line
      // with no input from the script.
      ui::Desktop::current().messageBox(nullptr, u"提示", u"没有可选的系统");
    } else if (method == "cancelSearching") {
      // Shown modally with no input queued for it. The expected lines are "ui-idle" with the
      // form's name and then "done", so the runner has to end the wait by itself.
      auto dialog = std::make_shared<Dialog>();
      (void)dialog->show(ui::ShowMode::kModal);
    }
    return result;
  }

  // Answers with JSON text, which the runner parses for its done line. nullopt means that there is
  // no such state, which is a different error from text that is not JSON.
  std::optional<std::string> inspect(std::string_view what) override {
    ui::Desktop& desktop = ui::Desktop::current();
    // The inner braces are a name and its value, so this makes an object such as {"number": 2} and
    // not an array.
    if (what == "instance") return nlohmann::ordered_json{{"number", state_->number}}.dump();
    // Seconds within one day, starting over at 86400: a clock set to 86399.5 and a wait of 1 give
    // 0.5.
    if (what == "clock") return nlohmann::ordered_json{{"time", desktop.timer()}}.dump();
    if (what == "screen") {
      // Read at each call, so a "screen" command given after the create shows up here.
      const ui::ScreenSize screen = desktop.screen();
      return nlohmann::ordered_json{{"width", screen.width}, {"height", screen.height}}.dump();
    }
    // Text that does not parse, for the error "the instance gave no JSON".
    if (what == "broken") return "{";
    return std::nullopt;
  }

 private:
  // Static, so it cannot touch the component, which a handler may already have destroyed; what it
  // needs comes in through state.
  static void raise(const FakeState& state, const std::string& name,
                    std::vector<nlohmann::ordered_json> args) {
    // Checked at each event and not once a call, because the release can happen between two events
    // of the same call.
    if (state.subscribed) RaiseEvent(*state.listener, name, args);
  }

  // Shared and not held by value, so that call() can keep the state alive beyond the component.
  std::shared_ptr<FakeState> state_;
};

// Keeps the lines as JSON values in the order written, so the test compares values and the spacing
// of the expected text does not matter.
class RecordingSink final : public LineSink {
 public:
  void write(const nlohmann::ordered_json& line) override { lines.push_back(line); }
  std::vector<nlohmann::ordered_json> lines;
};

// Turns a row's expected block into values, one for each line of text. A malformed line makes
// parse() throw, which fails the test.
std::vector<nlohmann::ordered_json> Lines(const std::string& text) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Drops the empty line after the raw string's opening and the indent before its end. Only
    // spaces count as blank here: a line with just a tab would go to parse() and throw.
    if (line.find_first_not_of(' ') != std::string::npos)
      lines.push_back(nlohmann::ordered_json::parse(line));
  }
  return lines;
}

struct Row {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Reaches runLine() line by line with its indent, which counts in byte positions: 12 spaces and
  // the 10 characters of ["connect" are 22 bytes, so the error for the unclosed line names byte
  // 23.
  const char* script;
  const char* expected;
  // Has a default, so rows that refuse no create leave it out.
  int createsToRefuse = 0;
};

class ScriptRunnerTest : public testing::TestWithParam<Row> {};

TEST_P(ScriptRunnerTest, PrintsWhatHappens) {
  const Row& row = GetParam();
  // Both counters are global and would otherwise carry over from the row before.
  gCreatesToRefuse = row.createsToRefuse;
  gCreated = 0;
  // Declared outside the inner block because the runner keeps a reference to it and must end
  // first.
  RecordingSink sink;
  {
    // The runner ends with this block, so lines written while it shuts down are compared too, and
    // it is gone before the next row makes its own.
    ScriptRunner runner(sink);
    std::istringstream script(row.script);
    for (std::string line; std::getline(script, line);) runner.runLine(line);
  }
  const std::vector<nlohmann::ordered_json> expected = Lines(row.expected);
  // Not fatal, so the loop below still shows which lines differ.
  EXPECT_EQ(sink.lines.size(), expected.size());
  for (std::size_t i = 0; i < std::max(sink.lines.size(), expected.size()); ++i) {
    // The loop runs to the longer list and the shorter one counts as null past its end, so a
    // missing or extra line is reported by its number without an index out of range.
    EXPECT_EQ(i < sink.lines.size() ? sink.lines[i] : nullptr,
              i < expected.size() ? expected[i] : nullptr)
        << "line " << i + 1;
  }
}

// In HandlersRunAfterTheirEventInArmingOrder, N counts events of that name from the arming on: 1
// runs at the next SearchInfo and 2 at the one after it. The "on" that runs inside
// StartSearchMainTable arms its command last, so SearchInResult comes after the two commands armed
// earlier for the same SearchInfo. Each handler there runs once, so the second SearchSystem prints
// its events alone.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRunnerTest,
                         testing::Values(Row{"InstancesAreNumberedInOrderOfCreation", R"js(
            ["create"]
            ["create"]
            ["inspect", "instance"]
            ["select", 1]
            ["inspect", "instance"]
            ["select", 3]
            ["release"]
            ["inspect", "instance"]
            ["release"]
            ["select", 1]
            ["create"]
          )js",
                                             R"js(
            ["done", 1]
            ["done", 2]
            ["done", {"number": 2}]
            ["done", null]
            ["done", {"number": 1}]
            ["error", "select: no instance 3"]
            ["done", null]
            ["error", "inspect: no current instance"]
            ["error", "release: no current instance"]
            ["error", "select: no instance 1"]
            ["done", 3]
          )js"},
                                         Row{"ARefusedCreateTakesNoNumber", R"js(
            ["create"]
            ["create"]
          )js",
                                             R"js(
            ["error", "create: no component here"]
            ["done", 1]
          )js",
                                             1},
                                         Row{"MethodsGiveTheirResultOrTheirError", R"js(
            ["AddChooseItem", "CONTRACT", "合同"]
            ["create"]
            ["AddChooseItem", "CONTRACT", "合同"]
            ["remvoeChooseItem", "CONTRACT"]
            ["Init", 0]
            ["Init", "one"]
            ["SearchInResult", "x"]
          )js",
                                             R"js(
            ["error", "AddChooseItem: no current instance"]
            ["done", 1]
            ["done", 0]
            ["done", 1]
            ["done", null]
            ["error", "type mismatch"]
            ["error", "no result list"]
          )js"},
                                         Row{"HandlersRunAfterTheirEventInArmingOrder", R"js(
            ["create"]
            ["on", "SearchInfo", 1, ["AddChooseItem", "A", "a"]]
            ["on", "SearchInfo", 2, ["remvoeChooseItem", "B"]]
            ["on", "SearchInfo", 1, ["inspect", "instance"]]
            ["on", "StartSearchMainTable", 1, ["on", "SearchInfo", 1, ["SearchInResult", "x"]]]
            ["SearchSystem", "合同"]
            ["SearchSystem", "again"]
          )js",
                                             R"js(
            ["done", 1]
            ["done", null]
            ["done", null]
            ["done", null]
            ["done", null]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["done", null]
            ["event", "SearchInfo", true, "TITLE", "标题", "合同"]
            ["done", 0]
            ["done", {"number": 1}]
            ["error", "no result list"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["done", 1]
            ["done", null]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["event", "SearchInfo", true, "TITLE", "标题", "again"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["done", null]
          )js"},
                                         Row{"AHandlerMayReleaseTheRaisingInstance", R"js(
            ["create"]
            ["on", "SearchInfo", 1, ["release"]]
            ["SearchSystem", "p"]
            ["inspect", "instance"]
          )js",
                                             R"js(
            ["done", 1]
            ["done", null]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["event", "SearchInfo", true, "TITLE", "标题", "p"]
            ["done", null]
            ["done", null]
            ["error", "inspect: no current instance"]
          )js"},
                                         Row{"AHandlerMayCreateAndCallAnotherInstance", R"js(
            ["create"]
            ["on", "StartSearchMainTable", 1, ["create"]]
            ["on", "StartSearchMainTable", 1, ["SearchSystem", "inner"]]
            ["SearchSystem", "outer"]
            ["inspect", "instance"]
          )js",
                                             R"js(
            ["done", 1]
            ["done", null]
            ["done", null]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["done", 2]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["event", "SearchInfo", true, "TITLE", "标题", "inner"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["done", null]
            ["event", "SearchInfo", true, "TITLE", "标题", "outer"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["done", null]
            ["done", {"number": 2}]
          )js"},
                                         Row{"OnRefusesWhatCanNeverRun", R"js(
            ["on", "SearchInfos", 1, ["release"]]
            ["on", "SearchInfo", 0, ["release"]]
            ["on", "SearchInfo", 1, "release"]
          )js",
                                             R"js(
            ["error", "on: no event named SearchInfos"]
            ["error", "on: N must be 1 or more"]
            ["error", "on: COMMAND must be a command (an array that begins with its name)"]
          )js"},
                                         Row{"AHandlersBadCommandPrintsItsErrorThere", R"js(
            ["create"]
            ["on", "SearchInfo", 2, ["nonsense"]]
            ["SearchSystem", "p"]
          )js",
                                             R"js(
            ["done", 1]
            ["done", null]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["event", "SearchInfo", true, "TITLE", "标题", "p"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["error", "unknown command: nonsense"]
            ["done", null]
          )js"},
                                         Row{"InspectNeedsAKnownStateAndJson", R"js(
            ["create"]
            ["inspect", "nothing"]
            ["inspect", "broken"]
          )js",
                                             R"js(
            ["done", 1]
            ["error", "inspect: nothing to inspect named nothing"]
            ["error", "inspect: the instance gave no JSON"]
          )js"},
                                         Row{"DroppedInputPrintsItsWords", R"js(
            ["create"]
            ["ui", "click", "Command1"]
            ["ui", "itemclick", "lstChose", 2, "ctrl"]
            ["ui", "click", "nothing"]
            ["SearchSystem", "p"]
          )js",
                                             R"js(
            ["done", 1]
            ["done", null]
            ["done", null]
            ["error", "ui: no such input: [\"click\",\"nothing\"]"]
            ["ui-dropped", "click", "Command1"]
            ["ui-dropped", "itemclick", "lstChose", 2, "ctrl"]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["event", "SearchInfo", true, "TITLE", "标题", "p"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["done", null]
          )js"},
                                         Row{"TheClockMovesByWaitsOnly", R"js(
            ["clock", 3600]
            ["create"]
            ["inspect", "clock"]
            ["wait", 1.5]
            ["inspect", "clock"]
            ["ui", "wait", 2]
            ["inspect", "clock"]
            ["SearchSystem", "p"]
            ["inspect", "clock"]
            ["clock", 86399.5]
            ["wait", 1]
            ["inspect", "clock"]
            ["wait", -1]
            ["clock", -1]
            ["wait", 2147483648]
            ["wait", 1e308]
            ["ui", "wait", 86401]
            ["inspect", "clock"]
          )js",
                                             R"js(
            ["done", null]
            ["done", 1]
            ["done", {"time": 3600.0}]
            ["done", null]
            ["done", {"time": 3601.5}]
            ["done", null]
            ["done", {"time": 3601.5}]
            ["event", "StartSearchMainTable", "合同", "CONTRACT"]
            ["event", "SearchInfo", true, "TITLE", "标题", "p"]
            ["event", "SearchInfo", false, "CT00", "编号", "7"]
            ["done", null]
            ["done", {"time": 3603.5}]
            ["done", null]
            ["done", null]
            ["done", {"time": 0.5}]
            ["error", "wait: SECONDS must not be below 0"]
            ["error", "clock: SECONDS must not be below 0"]
            ["error", "wait: SECONDS must not be above 86400 (one day)"]
            ["error", "wait: SECONDS must not be above 86400 (one day)"]
            ["error", "ui wait takes SECONDS not above 86400 (one day)"]
            ["done", {"time": 0.5}]
          )js"},
                                         Row{"UntilHoldsTillARealInstantAndNoFurther", R"js(
            ["clock", 3600]
            ["create"]
            ["until", 0]
            ["until", 1e12]
            ["inspect", "clock"]
          )js",
                                             R"js(
            ["done", null]
            ["done", 1]
            ["done", null]
            ["error", "until: UNIX_SECONDS is more than 60 seconds ahead"]
            ["done", {"time": 3600.0}]
          )js"},
                                         Row{"TheScreenIsAsSet", R"js(
            ["create"]
            ["inspect", "screen"]
            ["screen", 9600, 7200.5]
            ["inspect", "screen"]
            ["screen", 0, 7200]
          )js",
                                             R"js(
            ["done", 1]
            ["done", {"width": 28800.0, "height": 16200.0}]
            ["done", null]
            ["done", {"width": 9600.0, "height": 7200.5}]
            ["error", "screen: WIDTH and HEIGHT must be above 0"]
          )js"},
                                         Row{"MessageBoxesAndIdleDialogsArePrinted", R"js(
            ["create"]
            ["FieldsSet"]
            ["cancelSearching"]
          )js",
                                             R"js(
            ["done", 1]
            ["ui-message", "提示", "没有可选的系统"]
            ["done", null]
            ["ui-idle", "frmSet"]
            ["done", null]
          )js"},
                                         Row{"TraceShowsTheComponentsCalls", R"js(
            ["Init", 0]
            ["create"]
            ["trace", true]
            ["Init", 0]
            ["trace", false]
            ["Init", 0]
          )js",
                                             R"js(
            ["error", "Init: no current instance"]
            ["done", 1]
            ["done", null]
            ["db", "odbc_GetDbsFlag"]
            ["db", "sysUseDataBase", "TESK_DATA"]
            ["done", null]
            ["done", null]
            ["done", null]
          )js"},
                                         Row{"LinesThatAreNoCommands", R"js(
            # a comment, then a blank line

            ["connect"
            {"connect": "sqlite:db"}
            ["未知"]
          )js",
                                             R"js(
            ["error", "malformed line: not JSON at byte 23"]
            ["error", "a command is a JSON array that begins with its name"]
            ["error", "unknown command: 未知"]
          )js"}),
                         [](const testing::TestParamInfo<Row>& row) {
                           // Names each test after its row instead of its index, so a failure or a
                           // filter shows which script it means.
                           return std::string(row.param.name);
                         });

}  // namespace

// The stand-in for the component client, for this test binary only.
std::unique_ptr<ComponentObject> createComponent(EventReceiver& listener, Activation,
                                                 std::string* error) {
  // Refusals come first and leave gCreated alone. The error text is filled in only on this path,
  // and the runner prints it after "create: ".
  if (gCreatesToRefuse > 0) {
    --gCreatesToRefuse;
    *error = "no component here";
    return nullptr;
  }
  // Counted up before use, so the first instance is number 1. The component keeps the listener's
  // address, so the listener must stay in place until the component is destroyed.
  return std::make_unique<FakeComponent>(listener, ++gCreated);
}

}  // namespace pavex::host
