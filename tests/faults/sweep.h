// The fault sweeps: for N = 0, 1, ... a run lets N calls succeed and then
// meets a fault, until a run meets none. After every run nothing may be
// lost, leaked or left half-done: no statement open, no event after the
// call returned, no progress window left, the dialog hidden, every loaded
// pair offering its whole catalog with exactly the stored fields tagged,
// the connection (or, once it is lost, a new one) taking a query and a
// transaction, a search afterwards finding everything, the next opening
// showing every system whole, and after a save the settings table exactly
// as before (with a message box and everything pending) or exactly as saved.
#pragma once

#include <span>

#include "sweep_fault.h"
#include "sweep_fixture.h"

namespace pavex::faults {

class SweepRun;
using Arm = std::function<void()>;

// One operation swept.
struct SweepCase {
  const char* name;
  // Brings the run to where the sweep begins; nothing fails here.
  void (*prepare)(SweepRun&);
  // The operation; it calls `arm` where the sweep begins.
  void (*act)(SweepRun&, const Arm& arm);
};

// A whole SearchSystem over the three systems with a narrowing, the first
// and a later opening of the dialog with tab switches, and a save of
// insertions and deletions in two systems.
std::span<const SweepCase> SweepCases();

// Sweeps `sweep` under database kind `kind`, each run on database.freshRun()
// with a fault of `faults`. Reports every check that fails as a test
// failure and stops at the first run with one.
void RunSweep(SweepDatabase& database, const SweepCase& sweep, const FaultMaker& faults, int kind);

}  // namespace pavex::faults
