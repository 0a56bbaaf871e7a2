// Outgoing interfaces: how a client subscribes to an object's events.
#pragma once

#include <cstdint>

#include "pavex/automation/export.h"
#include "pavex/automation/unknown.h"

namespace pavex::automation {

class IConnectionPoint;

// {B196B284-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IConnectionPointContainer{
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B286-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IConnectionPoint{
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class IConnectionPointContainer : public IUnknown {
 public:
  using Base = IUnknown;
  static const IID& iid() { return IID_IConnectionPointContainer; }

  // Not needed by the hosts of this layer; E_NOTIMPL is a valid answer.
  virtual HRESULT EnumConnectionPoints(IUnknown** enumerator) = 0;
  // The connection point for the outgoing interface `iid`, referenced;
  // CONNECT_E_NOCONNECTION (and nullptr) when the object has none.
  virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

class IConnectionPoint : public IUnknown {
 public:
  using Base = IUnknown;
  static const IID& iid() { return IID_IConnectionPoint; }

  // The IID of the outgoing interface.
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  // Subscribes `sink`, which must answer QueryInterface for the outgoing
  // interface or IDispatch (else CONNECT_E_CANNOTCONNECT), and stores the
  // subscription's cookie (never 0) in *cookie. The point keeps a reference
  // to the sink until Unadvise.
  virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
  // Ends a subscription; CONNECT_E_NOCONNECTION for a cookie not advised.
  virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
  // Not needed by the hosts of this layer; E_NOTIMPL is a valid answer.
  virtual HRESULT EnumConnections(IUnknown** enumerator) = 0;

 protected:
  ~IConnectionPoint() = default;
};

// For a client: subscribes `sink` to the outgoing interface `iid` of
// `source` (FindConnectionPoint, then Advise), as AtlAdvise does.
// E_NOINTERFACE when the source has no connection points.
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT adviseSink(IUnknown* source, const IID& iid,
                                                      IUnknown* sink, std::uint32_t* cookie);
[[nodiscard]] PAVEX_AUTOMATION_API HRESULT unadviseSink(IUnknown* source, const IID& iid,
                                                        std::uint32_t cookie);

}  // namespace pavex::automation
