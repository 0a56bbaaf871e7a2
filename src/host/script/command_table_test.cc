/*
 * Runs one JSON command per row through a small table and compares the whole completion line. The
 * functions in the table echo their arguments, so a successful row shows both that the check let
 * the value through and that the typed getter read it properly. The refused rows pin down the
 * exact wording of the messages.
 */
#include "host/script/command_table.h"

#include <gtest/gtest.h>

namespace pavex::host {
namespace {

// Each command gives back its arguments as the typed getters read them.
CommandTable TestTable() {
  // Between them the checked commands use all five argument kinds, and the names need not do what
  // they say: "wait" does not wait.
  CommandTable table;
  table.add("connect", {{ArgKind::kText, "TARGET"}},
            [](const CommandArgs& args) { return Outcome::done(args.text(0)); });
  table.add("dbkind", {{ArgKind::kInteger, "N"}},
            [](const CommandArgs& args) { return Outcome::done(args.integer(0)); });
  table.add("wait", {{ArgKind::kNumber, "SECONDS"}},
            [](const CommandArgs& args) { return Outcome::done(args.number(0)); });
  table.add("trace", {{ArgKind::kBoolean, "BOOL"}},
            [](const CommandArgs& args) { return Outcome::done(args.boolean(0)); });
  // Gives back only the third argument, to show that a nested command arrives as JSON and is not
  // run.
  table.add("on",
            {{ArgKind::kText, "EVENT"}, {ArgKind::kInteger, "N"}, {ArgKind::kCommand, "COMMAND"}},
            [](const CommandArgs& args) { return Outcome::done(args.at(2)); });
  // An empty list, so that the refusal of extra arguments can be tested.
  table.add("release", {}, [](const CommandArgs&) { return Outcome::done(); });
  // Echoes the whole list, since without declared parameters any number and mix of values must get
  // through, null included.
  table.addUnchecked("ui", [](const CommandArgs& args) { return Outcome::done(args.all()); });
  // Fails from inside the function, unlike the refusals the table makes before calling one.
  table.addUnchecked("FieldsSet",
                     [](const CommandArgs&) { return Outcome::failed("the method failed"); });
  return table;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The command may be any JSON, as the rows that are not commands need.
struct Row {
  const char* name;
  nlohmann::ordered_json command;
  nlohmann::ordered_json completion;
};

class CommandTableTest : public testing::TestWithParam<Row> {};

TEST_P(CommandTableTest, RunsOrRefuses) {
  // Built anew for each row, so no row depends on another.
  const CommandTable table = TestTable();
  EXPECT_EQ(CompletionLine(table.run(GetParam().command)), GetParam().completion);
}

// Shared by the rows for an object, an empty array and an array that begins with a number.
const char kNotACommand[] = "a command is a JSON array that begins with its name";

// The integer rows sit at the limits: -2147483648 is accepted and 2147483648, one past the
// largest, is refused. The "Connect" row shows that names are matched with their case. Some raw
// strings use the delimiter j because their text holds a parenthesis followed by a quote, which
// would end a plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTableTest,
    testing::Values(
        Row{"text", R"(["connect", " sqlite:db "])"_json, R"(["done", " sqlite:db "])"_json},
        Row{"integer", R"(["dbkind", 2])"_json, R"(["done", 2])"_json},
        Row{"smallest_integer", R"(["dbkind", -2147483648])"_json, R"(["done", -2147483648])"_json},
        Row{"integer_is_a_number", R"(["wait", 3])"_json, R"(["done", 3.0])"_json},
        Row{"fraction", R"(["wait", 0.25])"_json, R"(["done", 0.25])"_json},
        Row{"boolean", R"(["trace", false])"_json, R"(["done", false])"_json},
        Row{"command_argument", R"(["on", "SearchInfo", 1, ["release"]])"_json,
            R"(["done", ["release"]])"_json},
        Row{"no_arguments", R"(["release"])"_json, R"(["done", null])"_json},
        Row{"unchecked", R"(["ui", "click", 7, null])"_json,
            R"(["done", ["click", 7, null]])"_json},
        Row{"failure", R"(["FieldsSet"])"_json, R"(["error", "the method failed"])"_json},
        Row{"object", R"({"connect": "x"})"_json,
            nlohmann::ordered_json::array({"error", kNotACommand})},
        Row{"empty_array", R"([])"_json, nlohmann::ordered_json::array({"error", kNotACommand})},
        Row{"name_not_text", R"([1, 2])"_json,
            nlohmann::ordered_json::array({"error", kNotACommand})},
        Row{"unknown", R"(["Connect", "x"])"_json, R"(["error", "unknown command: Connect"])"_json},
        Row{"missing", R"(["connect"])"_json, R"(["error", "connect takes TARGET"])"_json},
        Row{"too_many", R"(["on", "SearchInfo", 1])"_json,
            R"(["error", "on takes EVENT, N, COMMAND"])"_json},
        Row{"extra", R"(["release", 1])"_json, R"(["error", "release takes no arguments"])"_json},
        Row{"not_text", R"(["connect", 5])"_json,
            R"(["error", "connect: TARGET must be a string"])"_json},
        Row{"fraction_for_integer", R"(["dbkind", 1.5])"_json,
            R"j(["error", "dbkind: N must be an integer (32 bits)"])j"_json},
        Row{"too_big", R"(["dbkind", 2147483648])"_json,
            R"j(["error", "dbkind: N must be an integer (32 bits)"])j"_json},
        Row{"text_for_number", R"(["wait", "1"])"_json,
            R"(["error", "wait: SECONDS must be a number"])"_json},
        Row{"number_for_boolean", R"(["trace", 1])"_json,
            R"(["error", "trace: BOOL must be true or false"])"_json},
        Row{"not_a_command", R"(["on", "SearchInfo", 1, []])"_json,
            R"j(["error", "on: COMMAND must be a command (an array that begins with its name)"])j"_json}),
    [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pavex::host
