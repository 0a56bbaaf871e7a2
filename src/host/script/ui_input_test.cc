/*
 * Checks ParseUiInput with a table of lines it must accept and a table of lines it must refuse.
 * Each accepted line runs as a test of its own and is compared with the message field by field.
 * The refused lines run in one loop and are compared with the exact error text, which ties these
 * tests to the wording in the parser.
 */
#include "host/script/ui_input.h"

#include <gtest/gtest.h>

namespace pavex::host {
namespace {

using ui::InputAction;
using ui::KeyModifier;

// An accepted line and the whole message it must give, fields it does not set included. The name
// becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Row {
  const char* name;
  nlohmann::ordered_json words;
  InputAction action;
  const char16_t* form;
  const char16_t* control;
  // -1 when the input does not name an element of a control array, so that element 0 stays
  // distinct from none.
  int controlIndex;
  int position;
  KeyModifier modifier;
  double seconds;
};

class UiInputTest : public testing::TestWithParam<Row> {};

TEST_P(UiInputTest, WordsBecomeTheMessage) {
  const Row& row = GetParam();
  ui::InputMessage message;
  std::string error;
  // Stops the test on a refusal, since the message would hold nothing worth comparing.
  ASSERT_TRUE(ParseUiInput(row.words.get<std::vector<nlohmann::ordered_json>>(), &message, &error))
      << error;
  EXPECT_EQ(message.action, row.action);
  EXPECT_EQ(message.form, row.form);
  EXPECT_EQ(message.control, row.control);
  // The index and the position are both compared on each line, so a number stored in the wrong
  // field shows up: "move_button" expects 3 and 0, "tab" expects -1 and 2.
  EXPECT_EQ(message.controlIndex, row.controlIndex);
  EXPECT_EQ(message.position, row.position);
  EXPECT_EQ(message.modifier, row.modifier);
  EXPECT_EQ(message.seconds, row.seconds);
  // The parser leaves the id alone; UiCommands::postInput sets it afterwards.
  EXPECT_EQ(message.id, 0u);
}

constexpr auto kNone = KeyModifier::kNone;

// Between them the lines use each kind of operand, and the optional "ctrl" both present and
// absent.
INSTANTIATE_TEST_SUITE_P(
    Inputs, UiInputTest,
    testing::Values(
        Row{"tab", R"(["click", "tabItem", 2])"_json, InputAction::kClick, u"frmSet", u"tabItem",
            -1, 2, kNone, 0},
        Row{"item", R"(["itemclick", "lstCanChoose", 3])"_json, InputAction::kItemClick, u"frmSet",
            u"lstCanChoose", -1, 3, kNone, 0},
        Row{"item_with_ctrl", R"(["itemclick", "lstChose", 1, "ctrl"])"_json,
            InputAction::kItemClick, u"frmSet", u"lstChose", -1, 1, KeyModifier::kControl, 0},
        Row{"double_click", R"(["dblclick", "lstChose"])"_json, InputAction::kDoubleClick,
            u"frmSet", u"lstChose", -1, 0, kNone, 0},
        Row{"edit", R"(["edit", "lstCanChoose", 4])"_json, InputAction::kEditLabel, u"frmSet",
            u"lstCanChoose", -1, 4, kNone, 0},
        Row{"move_button", R"(["click", "cmdMoveItem", 3])"_json, InputAction::kClick, u"frmSet",
            u"cmdMoveItem", 3, 0, kNone, 0},
        Row{"save", R"(["click", "cmdSave"])"_json, InputAction::kClick, u"frmSet", u"cmdSave", -1,
            0, kNone, 0},
        Row{"cancel", R"(["click", "cmdCancel"])"_json, InputAction::kClick, u"frmSet",
            u"cmdCancel", -1, 0, kNone, 0},
        Row{"close_dialog", R"(["close", "frmSet"])"_json, InputAction::kClose, u"frmSet", u"", -1,
            0, kNone, 0},
        Row{"progress_cancel", R"(["click", "Command1"])"_json, InputAction::kClick, u"frmState",
            u"Command1", -1, 0, kNone, 0},
        Row{"close_progress", R"(["close", "frmState"])"_json, InputAction::kClose, u"frmState",
            u"", -1, 0, kNone, 0},
        Row{"wait", R"(["wait", 0.5])"_json, InputAction::kWait, u"", u"", -1, 0, kNone, 0.5}),
    [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

TEST(UiInput, RefusesWhatNoPersonCanDo) {
  struct Refusal {
    nlohmann::ordered_json words;
    const char* error;
  };
  // The first five match no row of the parser's table and are echoed back in the error. The next
  // seven find their row but have wrong operands, so they get its usage text. The last two are
  // well-formed numbers above the longest wait.
  const Refusal refusals[] = {
      {R"([])"_json, "ui: no such input: []"},
      {R"(["jump"])"_json, R"(ui: no such input: ["jump"])"},
      {R"(["click", "cmdOK"])"_json, R"(ui: no such input: ["click","cmdOK"])"},
      {R"(["itemclick", "lstViewResult", 1])"_json,
       R"(ui: no such input: ["itemclick","lstViewResult",1])"},
      {R"(["close", "frmMain"])"_json, R"(ui: no such input: ["close","frmMain"])"},
      {R"(["click", "tabItem"])"_json, "ui click tabItem takes one integer"},
      {R"(["click", "tabItem", "1"])"_json, "ui click tabItem takes one integer"},
      {R"(["click", "cmdMoveItem", 1.5])"_json, "ui click cmdMoveItem takes one integer"},
      {R"(["click", "cmdSave", 1])"_json, "ui click cmdSave takes nothing more"},
      {R"(["itemclick", "lstChose", 1, "shift"])"_json,
       R"(ui itemclick lstChose takes one integer, then optionally "ctrl")"},
      {R"(["wait"])"_json, "ui wait takes SECONDS, a number not below 0"},
      {R"(["wait", -1])"_json, "ui wait takes SECONDS, a number not below 0"},
      {R"(["wait", 86400.5])"_json, "ui wait takes SECONDS not above 86400 (one day)"},
      {R"(["wait", 1e308])"_json, "ui wait takes SECONDS not above 86400 (one day)"},
  };
  for (const Refusal& refusal : refusals) {
    ui::InputMessage message;
    std::string error;
    // Expectations that do not stop the test let the loop go on after a failure, and the printed
    // words tell which line it was.
    EXPECT_FALSE(
        ParseUiInput(refusal.words.get<std::vector<nlohmann::ordered_json>>(), &message, &error))
        << refusal.words;
    // Compared in full, so a change to a usage text or to the way a line is dumped has to be made
    // here too.
    EXPECT_EQ(error, refusal.error);
  }
}

}  // namespace
}  // namespace pavex::host
