/*
 * Subscribes a sink to a source's events and ends the subscription again, both by asking the
 * source for its connection point container and that for the point of the given interface. The
 * cookie from adviseSink is what unadviseSink needs, together with the same source and interface.
 */
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/connection_point.h"

namespace pavex::automation {

namespace {

HRESULT findPoint(IUnknown* source, const IID& iid, ComPtr<IConnectionPoint>* point) {
  if (!source) return E_POINTER;
  ComPtr<IConnectionPointContainer> container;
  if (HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.putVoid());
      FAILED(hr)) {
    return hr;
  }
  return container->FindConnectionPoint(iid, point->put());
}

}  // namespace

HRESULT adviseSink(IUnknown* source, const IID& iid, IUnknown* sink, std::uint32_t* cookie) {
  ComPtr<IConnectionPoint> point;
  if (HRESULT hr = findPoint(source, iid, &point); FAILED(hr)) return hr;
  return point->Advise(sink, cookie);
}

HRESULT unadviseSink(IUnknown* source, const IID& iid, std::uint32_t cookie) {
  ComPtr<IConnectionPoint> point;
  if (HRESULT hr = findPoint(source, iid, &point); FAILED(hr)) return hr;
  return point->Unadvise(cookie);
}

}  // namespace pavex::automation
