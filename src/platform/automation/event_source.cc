// ConnectionPoint: subscriptions to one outgoing interface, and raising its events.
#include "pavex/automation/event_source.h"

#include <algorithm>
#include <limits>

#include "guard.h"

namespace pavex::automation {

ConnectionPoint::ConnectionPoint(IUnknown& owner, const IID& eventIid)
    : owner_(owner), eventIid_(eventIid) {}

ConnectionPoint::~ConnectionPoint() {
  // A sink's Release may reach back into this point; let it see no sinks.
  std::vector<Connection> connections = std::move(connections_);
  connections_.clear();
}

HRESULT ConnectionPoint::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

std::uint32_t ConnectionPoint::AddRef() { return owner_.AddRef(); }
std::uint32_t ConnectionPoint::Release() { return owner_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  if (!iid) return E_POINTER;
  *iid = eventIid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  if (!container) return E_POINTER;
  return owner_.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  ComPtr<IDispatch> dispatch;
  if (FAILED(sink->QueryInterface(eventIid_, dispatch.putVoid())) &&
      FAILED(sink->QueryInterface(IID_IDispatch, dispatch.putVoid()))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  if (nextCookie_ == 0) return CONNECT_E_ADVISELIMIT;  // every cookie has been given out
  return guarded([&] {
    connections_.push_back(Connection{nextCookie_, std::move(dispatch)});
    *cookie = nextCookie_;
    nextCookie_ = nextCookie_ == std::numeric_limits<std::uint32_t>::max() ? 0 : nextCookie_ + 1;
    return S_OK;
  });
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  const auto found =
      std::find_if(connections_.begin(), connections_.end(),
                   [cookie](const Connection& c) { return c.cookie == cookie && !c.unadvised; });
  if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
  if (firing_ > 0) {
    // The sink may be running: it is released once the raising call ends.
    found->unadvised = true;
    ++unadvisedWhileFiring_;
    return S_OK;
  }
  // The sink is released after it has left the list, so that its
  // destructor finds the list consistent.
  ComPtr<IDispatch> sink = std::move(found->sink);
  connections_.erase(found);
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IUnknown** enumerator) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  if (enumerator) *enumerator = nullptr;
  return E_NOTIMPL;
}

HRESULT ConnectionPoint::fire(DISPID event, std::vector<Variant> args) {
  std::reverse(args.begin(), args.end());
  return fireRgvarg(event, args);
}

HRESULT ConnectionPoint::fireRgvarg(DISPID event, std::span<Variant> rgvarg) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  // The owner stays referenced while the sinks run, whatever their handlers
  // release.
  const ComPtr<IUnknown> keepOwner(&owner_);
  callSinks(event, rgvarg);
  return S_OK;
}

HRESULT ConnectionPoint::fireRgvargFromOwner(DISPID event, std::span<Variant> rgvarg) {
  if (HRESULT hr = apartment_.check(); FAILED(hr)) return hr;
  callSinks(event, rgvarg);
  return S_OK;
}

void ConnectionPoint::callSinks(DISPID event, std::span<Variant> rgvarg) {
  // The sinks are visited by cookie, which grows in the order of advising:
  // each turn takes the first sink after the last one called, among those
  // advised before this call began, so a sink unadvised meanwhile is never
  // reached and one advised meanwhile waits for the next event, without a
  // copy of the list. A sink is kept alive while it runs by its connection,
  // which stays (marked unadvised) until the outermost call ends, so no
  // reference is taken per call.
  const DISPPARAMS params{rgvarg.data(), nullptr, static_cast<unsigned>(rgvarg.size()), 0};
  ++firing_;
  if (connections_.size() == 1) {
    // One subscriber, the common case: the only one there can be to call.
    if (!connections_.front().unadvised) invokeSink(connections_.front().sink.get(), event, params);
  } else {
    callEachSink(event, params);
  }
  if (--firing_ == 0 && unadvisedWhileFiring_ > 0) dropUnadvised();
}

void ConnectionPoint::callEachSink(DISPID event, const DISPPARAMS& params) {
  const std::uint64_t end = nextCookie_ == 0 ? std::uint64_t{1} << 32 : nextCookie_;
  std::uint32_t last = 0;
  for (;;) {
    const auto next = std::upper_bound(
        connections_.begin(), connections_.end(), last,
        [](std::uint32_t cookie, const Connection& c) { return cookie < c.cookie; });
    if (next == connections_.end() || next->cookie >= end) break;
    last = next->cookie;
    if (next->unadvised) continue;
    invokeSink(next->sink.get(), event, params);
  }
}

void ConnectionPoint::dropUnadvised() {
  // One at a time, each after it has left the list: a sink's Release may
  // reach back into this point.
  for (;;) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [](const Connection& c) { return c.unadvised; });
    if (found == connections_.end()) return;
    ComPtr<IDispatch> sink = std::move(found->sink);
    connections_.erase(found);
    --unadvisedWhileFiring_;
  }
}

}  // namespace pavex::automation
