/*
 * Counts calls down to an injected failure: after arm(2, ZVZ_FAULT_TRANSIENT) two calls pass, the
 * third fails and the mode drops to off.
 */
#include "fault_injector.h"

namespace zavazaz {

void FaultInjector::arm(int32_t after, zvz_FaultMode mode) {
  const bool known =
      mode == ZVZ_FAULT_TRANSIENT || mode == ZVZ_FAULT_PERSISTENT || mode == ZVZ_FAULT_CONFLICT;
  mode_ = known ? mode : ZVZ_FAULT_OFF;
  if (mode_ == ZVZ_FAULT_OFF) return;
  // A negative count is taken as 0, so the next call fails.
  remaining_ = after > 0 ? after : 0;
  failures_ = 0;
}

bool FaultInjector::countArmedCall() {
  if (remaining_ > 0) {
    --remaining_;
    return false;
  }
  ++failures_;
  lastWasConflict_ = mode_ == ZVZ_FAULT_CONFLICT;
  if (mode_ != ZVZ_FAULT_PERSISTENT) mode_ = ZVZ_FAULT_OFF;  // the one call has failed
  return true;
}

}  // namespace zavazaz
