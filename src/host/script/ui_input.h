// What the person at the screen does: the words of a ["ui", ACTION, ...]
// line, turned into the input message that the user-interface thread takes.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pavex/ui/input.h"

namespace pavex::host {

// The longest wait a script may ask for, in seconds: one day. The time of
// day the component reads comes round again after it, and a wait without
// a clock really sleeps, so a longer one would only keep the script from
// going on.
inline constexpr double kLongestWait = 86400;

// Reads WORDS (ACTION and what follows it) into *message (its id left 0).
// Returns false with *error set when the words name no input a person can
// give: an unknown action or control, or an operand of the wrong kind
// (SECONDS of a wait below 0 or above kLongestWait).
[[nodiscard]] bool ParseUiInput(const std::vector<nlohmann::ordered_json>& words,
                                ui::InputMessage* message, std::string* error);

}  // namespace pavex::host
