// `pavex host [--script FILE]`: the scripted host.
#pragma once

namespace pavex::host {

// Runs the commands of FILE, or of standard input, and prints what happens
// on standard output (diagnostics on standard error). ARGV[0] is "host".
// Returns 0 at the end of the input whatever the commands reported, 2 when
// the script cannot be read or the arguments are wrong.
int RunHostCommand(int argc, char** argv);

}  // namespace pavex::host
