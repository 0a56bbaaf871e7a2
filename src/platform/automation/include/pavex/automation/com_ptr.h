// ComPtr<T>: an owning reference to an interface, released when it goes.
#pragma once

#include <cassert>
#include <utility>

#include "pavex/automation/hresult.h"
#include "pavex/automation/unknown.h"

namespace pavex::automation {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Shares `pointer`: adds a reference (as a copy of an interface pointer
  // does in COM).
  explicit ComPtr(T* pointer) : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  template <typename U>
  ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.get())) {}
  ~ComPtr() { reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Takes over a reference that the caller owns (a fresh object, an out
  // parameter of QueryInterface): no reference is added.
  static ComPtr adopt(T* pointer) {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Gives the reference up to the caller, who must release it.
  [[nodiscard]] T* detach() { return std::exchange(pointer_, nullptr); }
  // Drops the reference, if any. The pointer is cleared before Release, so
  // that a destructor that reaches this ComPtr sees it empty.
  void reset() {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }

  T* get() const { return pointer_; }
  T* operator->() const {
    assert(pointer_);
    return pointer_;
  }
  T& operator*() const {
    assert(pointer_);
    return *pointer_;
  }
  explicit operator bool() const { return pointer_ != nullptr; }

  // For an out parameter: drops the current reference and gives the
  // address to store the new one in (the callee adds the reference).
  T** put() {
    reset();
    return &pointer_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  // QueryInterface for interface U into *out.
  template <typename U>
  [[nodiscard]] HRESULT as(ComPtr<U>* out) const {
    assert(out);
    if (!pointer_) return E_POINTER;
    return pointer_->QueryInterface(U::iid(), out->putVoid());
  }

  void swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.pointer_ == b.pointer_; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace pavex::automation
