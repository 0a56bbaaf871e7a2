// `pavex search`: runs one search with the component over a host database
// and prints the hits grouped by system and record (see search_options.h
// for the command line).
//
// The hits go to standard output, system by system as each is done; a
// progress line goes to standard error while a search runs longer than half
// a second (when standard error is a terminal, unless --progress says
// otherwise). Ctrl-C stops the search through the component's
// cancelSearching; what was found so far is still printed, and a second
// Ctrl-C ends the command at once.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace pavex::host {

// ARGS are the words after "search". Returns the exit status: 0 when the
// search ran to the end of every system (found or not); 3 when the result
// is incomplete: a system was not searched to its end (a name that is not
// a plain identifier, a statement the database refused, a row it could not
// read, the connection lost, the search ended at an earlier system) or not
// registered for want of room, each told by one warning line on ERR
// ("pavex search: warning: DESCRIPTION (TABLE) is incomplete: END: REASON",
// END one of the words of systemSearchEndName, or "not-registered"); 1 when
// the database or the component failed; 2 for a usage error; 130 when
// stopped by Ctrl-C (the systems it stopped are warned of too). ERR gets the
// messages and the progress line.
int RunSearch(std::span<const std::string> args, int out, std::ostream& err);

// The row of the pavex command's table: ARGV[0] is "search"; standard output
// and standard error as OUT and ERR.
int RunSearchCommand(int argc, char** argv);

}  // namespace pavex::host
