// All the state that zavazaz keeps for the process, in one place. Calls are
// made from one thread at a time, so none of it is locked.
#pragma once

#include <cstdint>
#include <string>

#include "fault_injector.h"
#include "handle_table.h"
#include "tracer.h"

namespace zavazaz {

struct Globals {
  HandleTable handles;
  std::string connectError;  // narrow text; of the last zvz_Connect
  int32_t dbsFlag = 1;       // the database kind
  Tracer tracer;
  FaultInjector faults;

  // Whether a call is to be traced or counted for the fault injector. Most
  // calls are neither, and their frame is then only the look-up of handles.
  bool watched() const { return tracer.active() || faults.armed(); }
};

// Made on first use and never destroyed, so that calls made from other
// objects' destructors at exit still find it. What a host leaves open at exit
// is not closed (SQLite recovers it on the next open, uncommitted work lost).
// Inline: every call of the library, once per value read, starts here.
inline Globals& globals() {
  static Globals* const instance = new Globals();
  return *instance;
}

}  // namespace zavazaz
