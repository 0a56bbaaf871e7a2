// The fault injector's switch, for tests.
#include "globals.h"
#include "zavazaz/zavazaz_testing.h"

extern "C" {

void zvz_InjectFault(int32_t after, zvz_FaultMode mode) {
  zavazaz::globals().faults.arm(after, mode);
}

int32_t zvz_InjectedFaultCount(void) { return zavazaz::globals().faults.failures(); }

}  // extern "C"
