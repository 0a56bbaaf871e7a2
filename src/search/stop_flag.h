// The stop flag of the search run, one per thread and shared by every
// component instance on it: cleared when a run starts, set whenever a
// progress window unloads. Set means no progress window is open and a
// running search is to stop.
#pragma once

namespace pavex::search {

bool& gblnSearchStopped();

}  // namespace pavex::search
