/*
 * Creates one component object and sets it up the same way whether it is called through its own
 * interface or by method name through IDispatch. CreateComponent() gets the object from the class
 * factory and passes it to Driver::setUp(), which advises the sink, fetches the outcome interface
 * and then registers the systems through virtual methods that each binding implements. Searches
 * afterwards use the same object, and searchedWhole() judges a full search by the outcome of its
 * systems as well as by its HRESULT.
 */
#include "bench/component_driver.h"

#include <algorithm>

#include "bench/event_sinks.h"
#include "pavex/automation/class_factory.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/late_binding.h"
#include "pavex/automation/variant.h"
#include "pavex/pavex.h"
#include "pavex/text/text.h"

// The component library's class factory export.
extern "C" pavex::automation::HRESULT DllGetClassObject(const pavex::GUID& clsid,
                                                        const pavex::GUID& iid, void** out);

namespace pavex::bench {
namespace {

using automation::ComPtr;
using automation::HRESULT;
using automation::Variant;

constexpr std::int32_t kRegistered = 0;  // AddChooseItem's result

// The subscription of a sink, ended with the driver.
class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  // A cookie of 0 means that nothing was advised. source_ is released only after this body, so the
  // object is still there to be unadvised.
  ~Subscription() {
    if (cookie_ != 0)
      (void)automation::unadviseSink(source_.get(), DIID___TeskCLS_VornSearch, cookie_);
  }
  HRESULT advise(automation::IUnknown* source, automation::IUnknown* sink) {
    source_ = ComPtr<automation::IUnknown>(source);
    return automation::adviseSink(source, DIID___TeskCLS_VornSearch, sink, &cookie_);
  }

 private:
  ComPtr<automation::IUnknown> source_;
  std::uint32_t cookie_ = 0;
};

// What both bindings share: the subscription and the set-up calls.
class Driver : public ComponentDriver {
 public:
  // Must succeed before the first search, because searchedWhole() uses outcome_ without testing
  // it. A failing Init or AddChooseItem returns its HRESULT with *error left empty;
  // CreateComponent() then supplies the text through Failed().
  HRESULT setUp(automation::IUnknown* object, automation::IUnknown* sink, std::int32_t hdbc,
                const std::vector<BenchSystem>& systems, std::string* error) {
    if (HRESULT hr = subscription_.advise(object, sink); automation::FAILED(hr)) {
      *error = "advising the sink failed: " + automation::hresultMessage(hr);
      return hr;
    }
    if (HRESULT hr = object->QueryInterface(IID_IVornSearchOutcome, outcome_.putVoid());
        automation::FAILED(hr)) {
      *error = "the component tells no search outcome: " + automation::hresultMessage(hr);
      return hr;
    }
    if (HRESULT hr = Init(hdbc); automation::FAILED(hr)) return hr;
    for (const BenchSystem& system : systems) {
      // Starts at a value other than kRegistered, so a call that succeeds without storing a result
      // is not taken for a registration.
      std::int32_t result = -1;
      const HRESULT hr =
          AddChooseItem(text::fromUtf8(system.table), text::fromUtf8(system.description), &result);
      if (automation::FAILED(hr)) return hr;
      if (result != kRegistered) {
        *error = "the component found no room for " + system.table;
        return automation::E_FAIL;
      }
    }
    return automation::S_OK;
  }

 protected:
  // Whether a search that returned HR ran, and read every system to its end
  // or was stopped (the bench stops some on purpose): figures of a search
  // that missed values for another reason would mean nothing.
  bool searchedWhole(HRESULT hr) {
    // The outcome is asked for only after a successful call. Systems that ended kComplete and
    // kStopped give true, one with another end makes the whole search false, and an empty list
    // passes.
    std::vector<SystemSearchOutcome> systems;
    if (automation::FAILED(hr) || automation::FAILED(outcome_->LastSearchOutcome(&systems))) {
      return false;
    }
    return std::all_of(systems.begin(), systems.end(), [](const SystemSearchOutcome& system) {
      return system.end == SystemSearchEnd::kComplete || system.end == SystemSearchEnd::kStopped;
    });
  }

 private:
  virtual HRESULT Init(std::int32_t hdbc) = 0;
  virtual HRESULT AddChooseItem(const std::u16string& table, const std::u16string& description,
                                std::int32_t* result) = 0;

  // Declared before outcome_ and therefore destroyed after it, and after the object_ of the
  // derived class. The subscription's own reference keeps the component alive until the sink is
  // unadvised.
  Subscription subscription_;
  ComPtr<IVornSearchOutcome> outcome_;
};

class EarlyBound final : public Driver {
 public:
  explicit EarlyBound(ComPtr<_TeskCLS_VornSearch> object) : object_(std::move(object)) {}
  bool SearchSystem(const std::u16string& phrase) override {
    return searchedWhole(object_->SearchSystem(phrase));
  }
  // Only the HRESULT counts here; the outcome of the systems is not consulted, unlike in
  // SearchSystem().
  bool SearchInResult(const std::u16string& phrase) override {
    return automation::SUCCEEDED(object_->SearchInResult(phrase));
  }

 private:
  HRESULT Init(std::int32_t hdbc) override { return object_->Init(hdbc); }
  HRESULT AddChooseItem(const std::u16string& table, const std::u16string& description,
                        std::int32_t* result) override {
    return object_->AddChooseItem(table, description, result);
  }

  ComPtr<_TeskCLS_VornSearch> object_;
};

// Each method goes through call(), which passes the method's name and its arguments as Variants to
// invokeByName(), where EarlyBound calls the interface directly.
class LateBound final : public Driver {
 public:
  explicit LateBound(ComPtr<automation::IDispatch> object) : object_(std::move(object)) {}
  bool SearchSystem(const std::u16string& phrase) override {
    return searchedWhole(call(u"SearchSystem", {Variant(phrase)}));
  }
  bool SearchInResult(const std::u16string& phrase) override {
    return automation::SUCCEEDED(call(u"SearchInResult", {Variant(phrase)}));
  }

 private:
  HRESULT Init(std::int32_t hdbc) override { return call(u"Init", {Variant(hdbc)}); }
  HRESULT AddChooseItem(const std::u16string& table, const std::u16string& description,
                        std::int32_t* result) override {
    // Only a VT_I4 is accepted as the result. Another type, or a value left unset, becomes -1,
    // which setUp() reports as no room.
    Variant value;
    const HRESULT hr = call(u"AddChooseItem", {Variant(table), Variant(description)}, &value);
    *result = value.vt() == automation::VT_I4 ? value.i4() : -1;
    return hr;
  }
  HRESULT call(std::u16string_view method, std::initializer_list<Variant> args,
               Variant* result = nullptr) {
    automation::EXCEPINFO info;
    // The span points into the initializer list's array, which lives until the caller's full
    // expression ends, so the arguments outlast this call. info is filled for a raised exception
    // but not read; the HRESULT alone decides.
    return automation::invokeByName(object_.get(), method, std::span(args.begin(), args.size()),
                                    result, &info);
  }

  ComPtr<automation::IDispatch> object_;
};

// The caller chooses the interface with iid and receives the reference in *object. The nullptr
// given to CreateInstance means that the object is not part of an aggregate.
HRESULT CreateObject(const IID& iid, void** object) {
  ComPtr<automation::IClassFactory> factory;
  if (HRESULT hr = DllGetClassObject(CLSID_TeskCLS_VornSearch, automation::IID_IClassFactory,
                                     factory.putVoid());
      automation::FAILED(hr)) {
    return hr;
  }
  return factory->CreateInstance(nullptr, iid, object);
}

// A message that a step has already written is kept, since it says more than the step's name. This
// relies on CreateComponent() clearing *error at its start; an old text would otherwise be shown
// as the reason.
std::unique_ptr<ComponentDriver> Failed(const std::string& step, HRESULT hr, std::string* error) {
  if (error->empty()) *error = step + " failed: " + automation::hresultMessage(hr);
  return nullptr;
}

}  // namespace

std::unique_ptr<ComponentDriver> CreateComponent(Binding binding, std::int32_t hdbc,
                                                 const std::vector<BenchSystem>& systems,
                                                 ComPtr<automation::IDispatch> sink,
                                                 std::string* error) {
  error->clear();
  std::unique_ptr<Driver> driver;
  ComPtr<automation::IUnknown> object;
  if (binding == Binding::kEarly) {
    ComPtr<_TeskCLS_VornSearch> early;
    if (HRESULT hr = CreateObject(IID__TeskCLS_VornSearch, early.putVoid());
        automation::FAILED(hr)) {
      return Failed("creating the component", hr, error);
    }
    // A second reference to the same instance, as plain IUnknown, so that setUp() needs no
    // knowledge of the binding.
    object = ComPtr<automation::IUnknown>(early.get());
    driver = std::make_unique<EarlyBound>(early);
    if (!sink) sink = MakeNullSink();
  } else {
    ComPtr<automation::IDispatch> late;
    if (HRESULT hr = CreateObject(automation::IID_IDispatch, late.putVoid());
        automation::FAILED(hr)) {
      return Failed("creating the component", hr, error);
    }
    object = ComPtr<automation::IUnknown>(late.get());
    driver = std::make_unique<LateBound>(late);
    sink = automation::makeEventSink(DIID___TeskCLS_VornSearch,
                                     [](automation::DISPID, std::span<const Variant>) {});
  }
  // A sink the caller left out was replaced above, so a null one here means that making it failed.
  if (!sink) return Failed("making the sink", automation::E_OUTOFMEMORY, error);
  // On failure the driver is destroyed on return, and with it a subscription already made. The
  // sink is only lent to setUp(); by COM's rules the connection point holds a reference of its own
  // while it is advised.
  if (HRESULT hr = driver->setUp(object.get(), sink.get(), hdbc, systems, error);
      automation::FAILED(hr)) {
    return Failed("Init and AddChooseItem", hr, error);
  }
  return driver;
}

}  // namespace pavex::bench
