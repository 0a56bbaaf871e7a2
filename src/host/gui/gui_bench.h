// `pavex gui --bench`: the desktop host's search against `pavex search` on
// the same database, side by side in one run.
//
//   pavex gui --bench [--records N] [--systems S] [--runs R]
//
// Builds the bench's data set (S systems and their twins x N records, by
// default 4 x 12,500, about 435,000 values for the broad word) in a temporary folder, opens the
// main window on it, and then R times (default 5), taking turns at going first: the window's search
// for the bench's broad word, from the call until every row is in the table and drawn; and `pavex
// search` for the same word with its output thrown away. Prints the medians, their ratio, the rows,
// and the bytes the window's rows need against the component's own result list of the same search.
// Needs a display.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace pavex::host::gui {

// ARGS are the words after "--bench". Returns the exit status: 0 measured,
// 1 a step failed, 2 a usage error.
int RunGuiBench(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace pavex::host::gui
