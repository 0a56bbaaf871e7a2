// `pavex gui [--db DIR | --target TARGET]`: a desktop host for the component,
// on the real windows. Without a database named it opens the demo database
// in the user's data folder, made on first use.
#pragma once

namespace pavex::host {

// The row of the pavex command's table: ARGV[0] is "gui". Returns the exit
// status: 0 when the window was closed, 1 when the database, the display or
// the component failed, 2 for a usage error.
int RunGuiCommand(int argc, char** argv);

}  // namespace pavex::host
