#include "search/stop_flag.h"

namespace pavex::search {

bool& gblnSearchStopped() {
  // Module-level state of the component is kept once per thread.
  thread_local bool stopped = false;
  return stopped;
}

}  // namespace pavex::search
