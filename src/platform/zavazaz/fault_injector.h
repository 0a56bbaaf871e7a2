// The countdown fault injector of zavazaz_testing.h: lets a number of
// component operations succeed, then makes one or all later ones fail.
#pragma once

#include <cstdint>

#include "zavazaz/zavazaz_testing.h"

namespace zavazaz {

class FaultInjector {
 public:
  // Starts counting afresh: AFTER calls succeed, then calls fail as MODE
  // says. ZVZ_FAULT_OFF stops it; the count of failures stays readable.
  void arm(int32_t after, zvz_FaultMode mode);

  // Whether calls are counted (armed, and not yet switched off).
  bool armed() const { return mode_ != ZVZ_FAULT_OFF; }

  // Counts one call. True when it is to fail.
  [[nodiscard]] bool nextCallFails() {
    if (mode_ == ZVZ_FAULT_OFF) return false;
    return countArmedCall();
  }

  int32_t failures() const { return failures_; }
  // Whether the call that failed last failed as a conflict (ZVZ_FAULT_CONFLICT).
  bool lastWasConflict() const { return lastWasConflict_; }

 private:
  bool countArmedCall();

  zvz_FaultMode mode_ = ZVZ_FAULT_OFF;
  int64_t remaining_ = 0;  // calls that still succeed
  int32_t failures_ = 0;
  bool lastWasConflict_ = false;
};

}  // namespace zavazaz
