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
    return guarded([&] {
      const std::vector<Variant> declared(
          std::make_reverse_iterator(params->rgvarg + params->cArgs),
          std::make_reverse_iterator(params->rgvarg));
      handler_(event, declared);
      if (result) *result = Variant();
      return S_OK;
    });
  }

 private:
  void* findInterface(const IID& iid) override {
    if (iid == eventIid_) return static_cast<IDispatch*>(this);
    return ComObject::findInterface(iid);
  }

  const IID eventIid_;
  const EventHandler handler_;
};

}  // namespace

ComPtr<IDispatch> makeEventSink(const IID& eventIid, EventHandler handler) {
  return makeObject<EventSink>(eventIid, std::move(handler));
}

}  // namespace pavex::automation
