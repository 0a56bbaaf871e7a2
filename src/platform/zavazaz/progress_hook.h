// The progress hook of one connection (zvz_SetProgressHook): what its
// backend asks while a caller's query waits on the database.
#pragma once

#include <cstdint>

#include "backend.h"
#include "zavazaz/zavazaz.h"

namespace zavazaz {

class ProgressHook final : public Progress {
 public:
  explicit ProgressHook(int32_t hdbc) : hdbc_(hdbc) {}
  ProgressHook(const ProgressHook&) = delete;
  ProgressHook& operator=(const ProgressHook&) = delete;

  void set(zvz_ProgressFn fn, void* context) {
    fn_ = fn;
    context_ = context;
  }
  // True while the caller's hook runs.
  bool inside() const { return inside_; }

  bool watching() const override { return fn_ != nullptr && watches_ > 0 && !inside_; }
  bool interruptRequested() override;

  // While one lives, the hook is asked: around a query or a move.
  class [[nodiscard]] Watch {
   public:
    explicit Watch(ProgressHook* hook) : hook_(hook) {
      if (hook_) ++hook_->watches_;
    }
    ~Watch() {
      if (hook_) --hook_->watches_;
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    ProgressHook* hook_;
  };

 private:
  const int32_t hdbc_;
  zvz_ProgressFn fn_ = nullptr;
  void* context_ = nullptr;
  int watches_ = 0;
  bool inside_ = false;
};

}  // namespace zavazaz
