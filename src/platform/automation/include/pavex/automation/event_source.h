// ConnectionPoint: the event source of one outgoing dispatch interface, a
// part of the object that raises the events.
//
// The point lives inside its owner (a member) and has no count of its own:
// AddRef and Release go to the owner, so that a client holding the point
// keeps the owner alive. The owner's FindConnectionPoint hands it out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pavex/automation/apartment.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/dispatch.h"
#include "pavex/automation/export.h"
#include "pavex/automation/variant.h"

namespace pavex::automation {

class PAVEX_AUTOMATION_API ConnectionPoint final : public IConnectionPoint {
 public:
  // `owner` is the owning object's IUnknown; the point holds no reference to
  // it (it is a part of it). `eventIid` is the outgoing interface.
  ConnectionPoint(IUnknown& owner, const IID& eventIid);
  // Drops the references to every sink still advised.
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  // IUnknown: answers IUnknown and IConnectionPoint; counts go to the owner.
  HRESULT QueryInterface(const IID& iid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // IConnectionPoint (RPC_E_WRONG_THREAD off the creating thread). Cookies
  // count from 1 and are never reused; CONNECT_E_ADVISELIMIT once they run out.
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
  HRESULT Unadvise(std::uint32_t cookie) override;
  HRESULT EnumConnections(IUnknown** enumerator) override;  // E_NOTIMPL

  // Raises event `event` to every sink, synchronously and in the order they
  // were advised, through IDispatch::Invoke with DISPATCH_METHOD and `args`
  // (given in declared order) in rgvarg with the last declared first; every
  // sink sees the same rgvarg, which it must not change. What the sinks
  // return is not looked at. During the call a sink may advise and unadvise
  // sinks (a sink unadvised before its turn gets nothing; one advised
  // meanwhile gets the next event) and may release any reference, the
  // owner's last included: the point keeps every sink it calls and its owner
  // referenced until the call returns. S_OK, or RPC_E_WRONG_THREAD.
  // REQUIRES: not called from the owner's destructor.
  HRESULT fire(DISPID event, std::vector<Variant> args);
  // The same with the arguments already as rgvarg holds them, the last
  // declared first: no copy of them is made on the way to the sinks.
  HRESULT fireRgvarg(DISPID event, std::span<Variant> rgvarg);
  // The same for an owner that holds a reference to itself until the call
  // returns (a method of its own, running for a client, raises the event):
  // the point takes no reference to it.
  HRESULT fireRgvargFromOwner(DISPID event, std::span<Variant> rgvarg);
  // fireRgvargFromOwner for an owner whose method raises the event once it
  // has checked that it runs on the owner's thread: an event per value a
  // search finds, so the point does not ask for the thread again, and the
  // one sink there usually is gets its call without a call of the point's
  // own on the way. REQUIRES: called on the owner's thread.
  [[gnu::always_inline]] void fireRgvargOnOwnerThread(DISPID event, std::span<Variant> rgvarg) {
    if (connections_.size() != 1 || connections_.front().unadvised) [[unlikely]] {
      callSinks(event, rgvarg);
      return;
    }
    const DISPPARAMS params{rgvarg.data(), nullptr, static_cast<unsigned>(rgvarg.size()), 0};
    // As callSinks does: the connection keeps the sink alive while it runs,
    // even if the sink unadvises itself meanwhile.
    ++firing_;
    invokeSink(connections_.front().sink.get(), event, params);
    if (--firing_ == 0 && unadvisedWhileFiring_ > 0) [[unlikely]]
      dropUnadvised();
  }

  const IID& eventIid() const { return eventIid_; }
  std::size_t sinkCount() const { return connections_.size() - unadvisedWhileFiring_; }

 private:
  struct Connection {
    std::uint32_t cookie;
    ComPtr<IDispatch> sink;
    // Unadvised while events were being raised: no longer a subscriber, but
    // its reference is kept, so that a sink running at the time stays alive,
    // until the outermost raising call ends.
    bool unadvised = false;
  };

  // Calls SINK with the event; what it returns is not looked at, nor what
  // it throws.
  [[gnu::always_inline]] static void invokeSink(IDispatch* sink, DISPID event,
                                                const DISPPARAMS& params) noexcept {
    try {
      (void)sink->Invoke(event, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    } catch (...) {
    }
  }
  // Calls every sink (see fire); the owner is referenced by the caller.
  void callSinks(DISPID event, std::span<Variant> rgvarg);
  // Calls every sink advised before the call began, in turn (see callSinks).
  void callEachSink(DISPID event, const DISPPARAMS& params);
  // Drops the connections unadvised while events were being raised.
  void dropUnadvised();

  IUnknown& owner_;
  const IID eventIid_;
  ApartmentCheck apartment_;
  std::vector<Connection> connections_;  // in advise order
  std::uint32_t nextCookie_ = 1;
  int firing_ = 0;  // raising calls under way, nested ones included
  std::size_t unadvisedWhileFiring_ = 0;
};

}  // namespace pavex::automation
