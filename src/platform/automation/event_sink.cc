// A dispatch object that receives the events of one outgoing interface.
#include <iterator>
#include <utility>
#include <vector>

#include "guard.h"
#include "pavex/automation/com_object.h"
#include "pavex/automation/late_binding.h"

namespace pavex::automation {

namespace {

class EventSink final : public ComObject<IDispatch> {
 public:
  EventSink(const IID& eventIid, EventHandler handler)
      : eventIid_(eventIid), handler_(std::move(handler)) {}

  HRESULT GetTypeInfoCount(unsigned* count) override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(unsigned, ITypeInfo** typeInfo) override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(const std::u16string_view*, unsigned, DISPID*) override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    return E_NOTIMPL;
  }
  HRESULT Invoke(DISPID event, std::uint16_t, const DISPPARAMS* params, Variant* result, EXCEPINFO*,
                 unsigned*) override {
    if (HRESULT hr = checkApartment(); FAILED(hr)) return hr;
    if (!params || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
    // The arguments in declared order go into storage kept from event to
    // event, which takes each text without allocating once it is large
    // enough; a handler that raises an event into this sink again gets
    // storage of its own, as the outer event's arguments are still in use.
    if (invoking_) [[unlikely]] {
      return guarded([&] {
        std::vector<Variant> nested;
        return deliver(event, *params, &nested, result);
      });
    }
    return guarded([&] { return deliver(event, *params, &declared_, result); });
  }

 private:
  // Hands the arguments of PARAMS, in declared order in *DECLARED, to the
  // handler.
  HRESULT deliver(DISPID event, const DISPPARAMS& params, std::vector<Variant>* declared,
                  Variant* result) {
    if (declared->size() != params.cArgs) declared->resize(params.cArgs);
    const Variant* last = params.rgvarg + params.cArgs;
    bool objects = false;
    for (Variant& arg : *declared) {
      arg.assign(*--last);
      objects |= arg.holdsObject();
    }
    {
      const Invoking invoking(&invoking_, objects ? declared : nullptr);
      handler_(event, *declared);
    }
    if (result) *result = Variant();
    return S_OK;
  }

  void* findInterface(const IID& iid) override {
    if (iid == eventIid_) return static_cast<IDispatch*>(this);
    return ComObject::findInterface(iid);
  }

  // Marks the sink as inside a handler while it lives; at its end, the
  // kept arguments let their objects go (ARGS, null when none holds one), as
  // a copy made for the call would.
  class Invoking {
   public:
    Invoking(bool* invoking, std::vector<Variant>* args)
        : invoking_(invoking), args_(args), was_(*invoking) {
      *invoking = true;
    }
    ~Invoking() {
      *invoking_ = was_;
      if (!args_) return;
      for (Variant& arg : *args_) {
        if (arg.holdsObject()) arg = Variant();
      }
    }
    Invoking(const Invoking&) = delete;
    Invoking& operator=(const Invoking&) = delete;

   private:
    bool* invoking_;
    std::vector<Variant>* args_;
    bool was_;
  };

  const IID eventIid_;
  const EventHandler handler_;
  std::vector<Variant> declared_;  // the arguments of the outermost event
  bool invoking_ = false;
};

}  // namespace

ComPtr<IDispatch> makeEventSink(const IID& eventIid, EventHandler handler) {
  return makeObject<EventSink>(eventIid, std::move(handler));
}

}  // namespace pavex::automation
