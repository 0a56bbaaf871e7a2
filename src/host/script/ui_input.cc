/*
 * Turns the words of a "ui" line into an input message by way of one table. FindShape picks the
 * row by action and target, ReadOperands reads the remaining words in the way that row names, and
 * Usage words the refusal from the same row. ParseUiInput runs them in that order and adds the
 * upper limit of a wait. A new input needs a new row, and new code only when its operands take a
 * new form.
 */
#include "host/script/ui_input.h"

#include <limits>

#include "host/script/json_lines.h"

namespace pavex::host {
namespace {

using ui::InputAction;

// What follows the target word.
enum class Operand {
  kNone,
  kPosition,        // K or P: the tab or item at that position
  kPositionAndKey,  // P, then optionally "ctrl"
  kControlIndex,    // K: the element of a control array
  kSeconds,         // SECONDS, not negative (no target word)
};

// One accepted input: the words that select it, then the values they put into the message. The
// script's name for a target and the control in the message are separate fields, as "close" names
// a form and leaves the control empty.
struct InputShape {
  const char* action;
  const char* target;  // the control, or the form of "close"; nullptr: none
  InputAction kind;
  const char16_t* form;
  const char16_t* control;
  Operand operand;
};

// Searched from the top, and the first match wins. The "wait" row has no target and so matches any
// line that starts with "wait"; a later row for that action would not be reached.
constexpr InputShape kShapes[] = {
    {"click", "tabItem", InputAction::kClick, u"frmSet", u"tabItem", Operand::kPosition},
    {"click", "cmdMoveItem", InputAction::kClick, u"frmSet", u"cmdMoveItem",
     Operand::kControlIndex},
    {"click", "cmdSave", InputAction::kClick, u"frmSet", u"cmdSave", Operand::kNone},
    {"click", "cmdCancel", InputAction::kClick, u"frmSet", u"cmdCancel", Operand::kNone},
    {"click", "Command1", InputAction::kClick, u"frmState", u"Command1", Operand::kNone},
    {"itemclick", "lstCanChoose", InputAction::kItemClick, u"frmSet", u"lstCanChoose",
     Operand::kPositionAndKey},
    {"itemclick", "lstChose", InputAction::kItemClick, u"frmSet", u"lstChose",
     Operand::kPositionAndKey},
    {"dblclick", "lstCanChoose", InputAction::kDoubleClick, u"frmSet", u"lstCanChoose",
     Operand::kNone},
    {"dblclick", "lstChose", InputAction::kDoubleClick, u"frmSet", u"lstChose", Operand::kNone},
    {"edit", "lstCanChoose", InputAction::kEditLabel, u"frmSet", u"lstCanChoose",
     Operand::kPosition},
    {"edit", "lstChose", InputAction::kEditLabel, u"frmSet", u"lstChose", Operand::kPosition},
    {"close", "frmSet", InputAction::kClose, u"frmSet", u"", Operand::kNone},
    {"close", "frmState", InputAction::kClose, u"frmState", u"", Operand::kNone},
    {"wait", nullptr, InputAction::kWait, u"", u"", Operand::kSeconds},
};

bool IsWord(const nlohmann::ordered_json& value, const char* word) {
  // The type is tested first because get_ref throws when the value is not a string.
  return value.is_string() && value.get_ref<const std::string&>() == word;
}

const InputShape* FindShape(const std::vector<nlohmann::ordered_json>& words) {
  for (const InputShape& shape : kShapes) {
    if (words.empty() || !IsWord(words[0], shape.action)) continue;
    // A missing or unknown target finds no row, so ["click"] is reported as no such input, while
    // ["click", "tabItem"] finds its row and fails later with the usage text.
    if (shape.target == nullptr || (words.size() > 1 && IsWord(words[1], shape.target))) {
      return &shape;
    }
  }
  return nullptr;
}

// Built from the table row, so the message follows the table: "ui click tabItem takes one
// integer".
std::string Usage(const InputShape& shape) {
  std::string usage = std::string("ui ") + shape.action;
  if (shape.target) usage += std::string(" ") + shape.target;
  switch (shape.operand) {
    case Operand::kNone:
      return usage + " takes nothing more";
    case Operand::kPosition:
    case Operand::kControlIndex:
      return usage + " takes one integer";
    case Operand::kPositionAndKey:
      return usage + " takes one integer, then optionally \"ctrl\"";
    case Operand::kSeconds:
      return usage + " takes SECONDS, a number not below 0";
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return usage;
}

bool IsInt(const nlohmann::ordered_json& value) {
  // Goes by how the JSON number is stored, so 1.5 is refused and so is 1.0.
  if (!value.is_number_integer()) return false;
  // Large unsigned values must be compared as unsigned: 18446744073709551615 read as a signed
  // 64-bit number would become -1 and pass the range check.
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  }
  const auto n = value.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Reads the operands (the words after the target) into *message.
bool ReadOperands(const InputShape& shape, const nlohmann::ordered_json* operand, std::size_t count,
                  ui::InputMessage* message) {
  switch (shape.operand) {
    case Operand::kNone:
      return count == 0;
    case Operand::kPosition:
      // The count is tested before operand[0] is read; with a count of 0 the pointer stands just
      // past the last word.
      if (count != 1 || !IsInt(operand[0])) return false;
      message->position = operand[0].get<int>();
      return true;
    case Operand::kControlIndex:
      if (count != 1 || !IsInt(operand[0])) return false;
      message->controlIndex = operand[0].get<int>();
      return true;
    case Operand::kPositionAndKey:
      if (count < 1 || count > 2 || !IsInt(operand[0])) return false;
      // Only the exact word "ctrl" is accepted, so a wrong key is refused and not taken as no key.
      if (count == 2 && !IsWord(operand[1], "ctrl")) return false;
      message->position = operand[0].get<int>();
      message->modifier = count == 2 ? ui::KeyModifier::kControl : ui::KeyModifier::kNone;
      return true;
    case Operand::kSeconds:
      // Integers and fractions both pass, such as 2 and 0.5. Too long a wait is left to
      // ParseUiInput, which has an error text of its own for it.
      if (count != 1 || !operand[0].is_number() || operand[0].get<double>() < 0) return false;
      message->seconds = operand[0].get<double>();
      return true;
  }
  return false;
}

}  // namespace

bool ParseUiInput(const std::vector<nlohmann::ordered_json>& words, ui::InputMessage* message,
                  std::string* error) {
  const InputShape* shape = FindShape(words);
  if (shape == nullptr) {
    *error = "ui: no such input: " + DumpLine(nlohmann::ordered_json(words));
    return false;
  }
  // Filled in apart from *message, so that a refusal leaves the caller's message untouched.
  ui::InputMessage parsed;
  parsed.action = shape->kind;
  parsed.form = shape->form;
  parsed.control = shape->control;
  // The subtraction below cannot wrap, since FindShape matched that many words. For ["itemclick",
  // "lstChose", 1, "ctrl"] two words are skipped and two operands remain.
  const std::size_t skipped = shape->target ? 2 : 1;
  if (!ReadOperands(*shape, words.data() + skipped, words.size() - skipped, &parsed)) {
    *error = Usage(*shape);
    return false;
  }
  // Comes after the operands are read, so -1 gets the usage text and 86400.5 gets this one.
  if (parsed.action == ui::InputAction::kWait && parsed.seconds > kLongestWait) {
    *error = "ui wait takes SECONDS not above 86400 (one day)";
    return false;
  }
  *message = std::move(parsed);
  return true;
}

}  // namespace pavex::host
