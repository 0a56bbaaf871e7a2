// ComObject: IUnknown for a class that implements one or more interfaces,
// so that a server class writes only its own members.
//
//   class Adder final : public ComObject<IAdder, IConnectionPointContainer> {
//    public:
//     explicit Adder(ModuleLock& module) : ComObject(module) {}
//     ...
//   };
//   ComPtr<Adder> adder = makeObject<Adder>(module());
//
// QueryInterface answers IUnknown (always through the first interface, so
// that the object has one identity), each listed interface and every base
// interface of those (IDispatch for a dual interface). A new object starts
// with one reference, which makeObject hands to its ComPtr; the last Release
// deletes it. While the destructor runs, references taken and dropped again
// (by a member's cleanup, say) do not delete it twice.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "pavex/automation/apartment.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/module_lock.h"
#include "pavex/automation/unknown.h"

namespace pavex::automation {

template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = findInterface(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override {
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
      refs_.store(kDestroying, std::memory_order_relaxed);
      delete this;
    }
    return left;
  }

 protected:
  // An object that does not keep a server library loaded (a type description).
  ComObject() : hold_(nullptr) {}
  // An object of a server library: counted in `module` while it lives.
  explicit ComObject(ModuleLock& module) : hold_(&module) {}
  virtual ~ComObject() = default;

  // S_OK on the thread that made the object, else RPC_E_WRONG_THREAD: the
  // first check of every member but those of IUnknown (apartment.h).
  [[nodiscard]] HRESULT checkApartment() const { return apartment_.check(); }

  // The pointer that QueryInterface gives for `iid`, without a reference,
  // or nullptr. A class with more to answer overrides it and calls this one.
  virtual void* findInterface(const IID& iid) {
    if (iid == IID_IUnknown) return static_cast<IUnknown*>(static_cast<First*>(this));
    void* found = pointerFor<First>(iid);
    ((found = found ? found : pointerFor<Rest>(iid)), ...);
    return found;
  }

 private:
  static constexpr std::uint32_t kDestroying = 1u << 30;

  // Whether interface I is or derives from the interface `iid`.
  template <typename I>
  static bool answers(const IID& iid) {
    if constexpr (std::is_same_v<I, IUnknown>) {
      return false;  // answered above, through the first interface only
    } else {
      return iid == I::iid() || answers<typename I::Base>(iid);
    }
  }

  template <typename I>
  void* pointerFor(const IID& iid) {
    return answers<I>(iid) ? static_cast<void*>(static_cast<I*>(this)) : nullptr;
  }

  std::atomic<std::uint32_t> refs_{1};
  ApartmentCheck apartment_;
  ModuleLockHold hold_;
};

// A new object of class T with its one reference, or an empty ComPtr when
// memory runs out. T's constructor may throw nothing but std::bad_alloc.
template <typename T, typename... Args>
ComPtr<T> makeObject(Args&&... args) noexcept {
  try {
    return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
  } catch (const std::bad_alloc&) {
    return ComPtr<T>();
  }
}

}  // namespace pavex::automation
