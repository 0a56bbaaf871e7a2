// Apartment threading: an object belongs to the thread that created it.
//
// An apartment-threaded object is only ever called on its creating thread;
// on Windows a call from another thread through a raw pointer is refused
// with RPC_E_WRONG_THREAD. Objects of this layer record their thread when
// they are made and answer every call but QueryInterface, AddRef and Release
// from another thread with RPC_E_WRONG_THREAD, without touching their state.
// (Reference counts are atomic, so a reference may be dropped anywhere.)
#pragma once

#include <thread>

#include "pavex/automation/hresult.h"

namespace pavex::automation {

class ApartmentCheck {
 public:
  ApartmentCheck() : owner_(std::this_thread::get_id()) {}

  bool isOwnerThread() const { return std::this_thread::get_id() == owner_; }
  // S_OK on the creating thread, else RPC_E_WRONG_THREAD.
  [[nodiscard]] HRESULT check() const { return isOwnerThread() ? S_OK : RPC_E_WRONG_THREAD; }

 private:
  std::thread::id owner_;
};

}  // namespace pavex::automation
