/*
 * Turns the hook's answer into an interrupt decision.
 */
#include "progress_hook.h"

namespace zavazaz {

bool ProgressHook::interruptRequested() {
  if (!watching()) return false;
  // Makes watching() false, so nested queries skip the hook.
  inside_ = true;
  const int32_t answer = fn_(context_, hdbc_);
  inside_ = false;
  return answer == ZVZ_PROGRESS_INTERRUPT;
}

}  // namespace zavazaz
