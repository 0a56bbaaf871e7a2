// The lock count of a server library, which DllCanUnloadNow reports: its
// objects alive plus the LockServer locks its class factories hold. Each
// server library has one ModuleLock of its own (a function-local static).
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

#include "pavex/automation/hresult.h"

namespace pavex::automation {

class ModuleLock {
 public:
  void lock() { count_.fetch_add(1, std::memory_order_relaxed); }
  void unlock() {
    [[maybe_unused]] const auto before = count_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0);
  }
  std::int64_t count() const { return count_.load(std::memory_order_acquire); }
  // What DllCanUnloadNow returns: S_OK when nothing holds the library, else S_FALSE.
  [[nodiscard]] HRESULT canUnloadNow() const { return count() == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<std::int64_t> count_{0};
};

// Holds one lock on a module for as long as it lives (a member of each object).
class ModuleLockHold {
 public:
  explicit ModuleLockHold(ModuleLock* module) : module_(module) {
    if (module_) module_->lock();
  }
  ~ModuleLockHold() {
    if (module_) module_->unlock();
  }
  ModuleLockHold(const ModuleLockHold&) = delete;
  ModuleLockHold& operator=(const ModuleLockHold&) = delete;

 private:
  ModuleLock* module_;
};

}  // namespace pavex::automation
