#include "search/stop_flag.h"

namespace pavex::search {

bool& gblnSearchStopped() {
  // Module-level state of the component is kept once per thread. Set means
  // that no progress window is open, and none is before the first run.
  thread_local bool stopped = true;
  return stopped;
}

}  // namespace pavex::search
