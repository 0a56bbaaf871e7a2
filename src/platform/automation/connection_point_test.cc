/*
 * Tests ConnectionPoint as part of an owning object: subscribing and unsubscribing sinks, the
 * order and content of delivered events, and what happens when handlers change subscriptions or
 * lifetimes during a call. Source owns the point under test; the fixture's sinks write to a shared
 * log, while RawSink keeps the raw arguments and can throw or report its own end. One
 * parameterized test repeats its checks for three ways of raising an event. The last test covers
 * makeEventSink by invoking a sink directly.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pavex/automation/com_object.h"
#include "pavex/automation/event_source.h"
#include "pavex/automation/late_binding.h"

namespace pavex::automation {
namespace {

constexpr IID kEvents{0x7A2B0C11, 0x3D4E, 0x4F50, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0x01}};

// An object with one event source.
class Source final : public ComObject<IConnectionPointContainer> {
 public:
  explicit Source(ModuleLock& module) : ComObject(module), point(*this, kEvents) {}

  HRESULT EnumConnectionPoints(IUnknown**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** found) override {
    *found = nullptr;
    if (iid != kEvents) return CONNECT_E_NOCONNECTION;
    // The point is returned with a reference that the caller must release. It counts for the
    // owner, as ThePointIsAPartOfItsOwner checks.
    point.AddRef();
    *found = &point;
    return S_OK;
  }

  // Public, so that tests can raise events and count sinks without going through the container.
  ConnectionPoint point;
};

// A sink that keeps rgvarg as it arrives, and tells when it is gone.
class RawSink final : public ComObject<IDispatch> {
 public:
  RawSink() = default;
  explicit RawSink(bool* gone) : gone_(gone) {}
  ~RawSink() override {
    // Runs when the last reference goes, which is how the tests tell a delayed release from an
    // early one. The flag must outlive the sink.
    if (gone_) *gone_ = true;
  }
  HRESULT GetTypeInfoCount(unsigned*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(unsigned, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const std::u16string_view*, unsigned, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT Invoke(DISPID, std::uint16_t invokeFlags, const DISPPARAMS* params, Variant*, EXCEPINFO*,
                 unsigned*) override {
    flags = invokeFlags;
    // The arguments are copied since they belong to the caller, and this happens before during or
    // the throw, so a failing call still leaves a record.
    rgvarg.assign(params->rgvarg, params->rgvarg + params->cArgs);
    if (during) during();
    // throws is read after during has run. If during unadvises this sink, the member still exists
    // only because the point keeps its reference until the call returns.
    if (throws) throw std::runtime_error("a handler that fails");
    return S_OK;
  }
  std::uint16_t flags = 0;
  std::vector<Variant> rgvarg;
  std::function<void()> during;  // run inside each call
  bool throws = false;

 private:
  bool* gone_ = nullptr;
};

// What the sinks of one test received: "<sink>:<event>:<first argument>".
using Log = std::vector<std::string>;

class ConnectionPointTest : public ::testing::Test {
 protected:
  // Makes a sink that logs each event under its name and then runs during, so a nested event is
  // logged after the one that caused it. The first argument, where there is one, must be a VT_I4
  // because it is read with i4().
  ComPtr<IDispatch> sink(const std::string& name, std::function<void()> during = {}) {
    return makeEventSink(kEvents,
                         [this, name, during](DISPID event, std::span<const Variant> args) {
                           log.push_back(name + ":" + std::to_string(event) + ":" +
                                         (args.empty() ? "" : std::to_string(args[0].i4())));
                           if (during) during();
                         });
  }
  // The point takes its own reference, so the caller may drop the sink afterwards.
  std::uint32_t advise(const ComPtr<IDispatch>& sink) {
    std::uint32_t cookie = 0;
    EXPECT_EQ(source->point.Advise(sink.get(), &cookie), S_OK);
    return cookie;
  }

  // Declared before source so that it is destroyed after it, as the object counts in the module
  // until it goes.
  ModuleLock module;
  ComPtr<Source> source = makeObject<Source>(module);
  Log log;
};

// Two sinks get 1 and 2; after 2 is removed the next one gets 3, so an old cookie cannot end a
// later subscription. Zero, a cookie already given back and one not yet issued are refused alike.
TEST_F(ConnectionPointTest, CookiesCountFromOneAndAreNotReused) {
  ComPtr<IDispatch> a = sink("a"), b = sink("b");
  EXPECT_EQ(advise(a), 1u);
  EXPECT_EQ(advise(b), 2u);
  EXPECT_EQ(source->point.Unadvise(2), S_OK);
  EXPECT_EQ(source->point.Unadvise(2), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(source->point.Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(source->point.Unadvise(7), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(advise(b), 3u);
  EXPECT_EQ(source->point.sinkCount(), 2u);
}

TEST_F(ConnectionPointTest, RefusesSinksWithoutTheInterface) {
  // A Source offers IConnectionPointContainer, but neither the event interface nor IDispatch.
  ComPtr<Source> notASink = makeObject<Source>(module);
  // Starts at 99 to show that a refused Advise sets the cookie to 0.
  std::uint32_t cookie = 99;
  EXPECT_EQ(source->point.Advise(notASink.get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(source->point.Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(source->point.sinkCount(), 0u);
}

// The sinks are advised as b, a, c, which is neither the order of their names nor of their
// creation, so the log matches only if delivery follows the advise order.
TEST_F(ConnectionPointTest, DeliversToEverySinkInAdviseOrder) {
  ComPtr<IDispatch> a = sink("a"), b = sink("b"), c = sink("c");
  advise(b);
  advise(a);
  advise(c);
  ASSERT_EQ(source->point.fire(5, {Variant(std::int32_t{10}), Variant(u"x")}), S_OK);
  EXPECT_EQ(log, (Log{"b:5:10", "a:5:10", "c:5:10"}));
}

TEST_F(ConnectionPointTest, RgvargHoldsTheLastDeclaredArgumentFirst) {
  ComPtr<RawSink> raw = makeObject<RawSink>();
  std::uint32_t cookie = 0;
  // RawSink answers IDispatch but not kEvents, so this also shows that plain IDispatch is enough
  // for Advise.
  ASSERT_EQ(source->point.Advise(static_cast<IDispatch*>(raw.get()), &cookie), S_OK);
  const std::vector<Variant> declared = {Variant::boolean(true), Variant(u"FieldName"),
                                         Variant(u"Description"), Variant(u"Value")};
  // fire takes the arguments in declared order and the sink must see them reversed, as DISPPARAMS
  // lays them out: true, FieldName, Description, Value arrive as Value, Description, FieldName,
  // true.
  ASSERT_EQ(source->point.fire(6, declared), S_OK);
  EXPECT_EQ(raw->flags, DISPATCH_METHOD);
  const std::vector<Variant> rgvarg = {Variant(u"Value"), Variant(u"Description"),
                                       Variant(u"FieldName"), Variant::boolean(true)};
  EXPECT_EQ(raw->rgvarg, rgvarg);

  // Given as rgvarg holds them, they arrive as they are, and stay so.
  std::vector<Variant> given = rgvarg;
  // Cleared so that the record of the previous call cannot pass for this one.
  raw->rgvarg.clear();
  ASSERT_EQ(source->point.fireRgvarg(6, given), S_OK);
  EXPECT_EQ(raw->rgvarg, rgvarg);
  // The caller's array must come back unchanged, so that it can be raised again as it is.
  EXPECT_EQ(given, rgvarg);
  raw->rgvarg.clear();
  ASSERT_EQ(source->point.fireRgvargFromOwner(6, given), S_OK);
  EXPECT_EQ(raw->rgvarg, rgvarg);
  EXPECT_EQ(given, rgvarg);
}

// Every way of raising an event, as the owner's own methods use them.
struct RaiseRow {
  const char* name;
  // A plain function pointer suffices, as the lambdas given below capture nothing.
  void (*raise)(ConnectionPoint& point, DISPID event, std::span<Variant> rgvarg);
};

class ConnectionPointRaiseTest : public ConnectionPointTest,
                                 public ::testing::WithParamInterface<RaiseRow> {
 protected:
  // Each event gets a new array, since the raising functions take a span of values they could
  // write to.
  void raise(DISPID event, std::int32_t value) {
    Variant rgvarg[] = {Variant(value)};
    GetParam().raise(source->point, event, std::span<Variant>(rgvarg));
  }
};

// A sink that throws is left behind, and the sinks after it still get the
// event; the only sink, unadvising itself in its call, stays alive until the
// call returns and gets nothing after it.
TEST_P(ConnectionPointRaiseTest, SinksThatThrowOrUnadviseThemselvesLeaveTheOthersTheirEvents) {
  ComPtr<RawSink> thrower = makeObject<RawSink>();
  thrower->throws = true;
  // The point gets a reference besides the test's own, so thrower can still be inspected after it
  // is unadvised.
  const std::uint32_t throwerCookie = advise(ComPtr<IDispatch>(thrower.get()));
  raise(1, 1);  // the only sink
  EXPECT_EQ(thrower->rgvarg, (std::vector<Variant>{Variant(std::int32_t{1})}));
  ComPtr<IDispatch> after = sink("after");
  const std::uint32_t afterCookie = advise(after);
  // Now there are two subscribers. thrower comes first, and the sink behind it must still be
  // reached.
  raise(2, 2);
  EXPECT_EQ(thrower->rgvarg, (std::vector<Variant>{Variant(std::int32_t{2})}));
  EXPECT_EQ(log, (Log{"after:2:2"}));
  // Both leave, so that the next sink is again the only one.
  ASSERT_EQ(source->point.Unadvise(throwerCookie), S_OK);
  ASSERT_EQ(source->point.Unadvise(afterCookie), S_OK);

  // gone and selfCookie live outside the block because the sink still uses both after the local
  // pointer to it has ended.
  bool gone = false;
  std::uint32_t selfCookie = 0;
  {
    ComPtr<RawSink> self = makeObject<RawSink>(&gone);
    self->during = [&] {
      EXPECT_EQ(source->point.Unadvise(selfCookie), S_OK);
      EXPECT_FALSE(gone) << "released while it runs";
    };
    selfCookie = advise(ComPtr<IDispatch>(self.get()));
  }  // the point holds the only reference
  raise(3, 3);
  // The sink is released by the time the raising call is back, not at some later event.
  EXPECT_TRUE(gone);
  // With no subscriber left, raising is still allowed and reaches nobody.
  raise(4, 4);
  EXPECT_EQ(source->point.sinkCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Raising, ConnectionPointRaiseTest,
    ::testing::Values(RaiseRow{"fireRgvarg",
                               [](ConnectionPoint& point, DISPID event, std::span<Variant> rgvarg) {
                                 EXPECT_EQ(point.fireRgvarg(event, rgvarg), S_OK);
                               }},
                      RaiseRow{"fireRgvargFromOwner",
                               [](ConnectionPoint& point, DISPID event, std::span<Variant> rgvarg) {
                                 EXPECT_EQ(point.fireRgvargFromOwner(event, rgvarg), S_OK);
                               }},
                      RaiseRow{"fireRgvargOnOwnerThread",
                               [](ConnectionPoint& point, DISPID event, std::span<Variant> rgvarg) {
                                 // Nothing is checked here; the sinks' records alone show the
                                 // outcome.
                                 point.fireRgvargOnOwnerThread(event, rgvarg);
                               }}),
    [](const ::testing::TestParamInfo<RaiseRow>& row) { return std::string(row.param.name); });

TEST_F(ConnectionPointTest, ASinkMayUnadviseItselfDuringTheCall) {
  std::uint32_t selfCookie = 0;
  ComPtr<IDispatch> a = sink("a");
  // The cookie is captured by reference, as it is known only once the sink has been advised.
  ComPtr<IDispatch> self =
      sink("self", [&] { EXPECT_EQ(source->point.Unadvise(selfCookie), S_OK); });
  ComPtr<IDispatch> c = sink("c");
  advise(a);
  selfCookie = advise(self);
  advise(c);
  self = nullptr;  // the point holds the only reference now, and drops it inside the call
  ASSERT_EQ(source->point.fire(1, {Variant(std::int32_t{1})}), S_OK);
  // The second event shows the removal: a and c are called again and self is not. In the first
  // event c must not be skipped, although self left just before its turn.
  ASSERT_EQ(source->point.fire(1, {Variant(std::int32_t{2})}), S_OK);
  EXPECT_EQ(log, (Log{"a:1:1", "self:1:1", "c:1:1", "a:1:2", "c:1:2"}));
}

// A sink unadvised while an event is raised stops being a subscriber at
// once, but its last reference goes only when the raising call ends, nested
// calls included: it may still be running.
TEST_F(ConnectionPointTest, ASinkUnadvisedDuringTheCallIsReleasedWhenTheCallEnds) {
  bool gone = false;
  std::uint32_t watchedCookie = 0;
  {
    ComPtr<RawSink> watched = makeObject<RawSink>(&gone);
    // Advised before unadviser, so its turn in event 1 is over when it is removed, yet its
    // reference must still be kept.
    watchedCookie = advise(ComPtr<IDispatch>(watched.get()));
  }
  // Lets the body run once: the event raised inside it comes back to this same handler, which then
  // returns at once.
  bool nested = true;
  ComPtr<IDispatch> unadviser = sink("unadviser", [&] {
    if (!std::exchange(nested, false)) return;
    EXPECT_EQ(source->point.Unadvise(watchedCookie), S_OK);
    EXPECT_EQ(source->point.Unadvise(watchedCookie), CONNECT_E_NOCONNECTION);
    // The count drops at once, though the reference is still held.
    EXPECT_EQ(source->point.sinkCount(), 1u);
    ASSERT_EQ(source->point.fire(2, {Variant(std::int32_t{2})}), S_OK);
    // The nested call has ended by now but the outer one has not, and the release has to wait for
    // the outer one.
    EXPECT_FALSE(gone);
  });
  advise(unadviser);
  ASSERT_EQ(source->point.fire(1, {Variant(std::int32_t{1})}), S_OK);
  EXPECT_TRUE(gone);
  EXPECT_EQ(source->point.sinkCount(), 1u);
  EXPECT_EQ(log, (Log{"unadviser:1:1", "unadviser:2:2"}));
}

TEST_F(ConnectionPointTest, TheOnlySinkUnadvisedInItsCallGetsNoEventRaisedMeanwhile) {
  std::uint32_t selfCookie = 0;
  bool outer = true;
  ComPtr<IDispatch> self = sink("self", [&] {
    if (!std::exchange(outer, false)) return;
    EXPECT_EQ(source->point.Unadvise(selfCookie), S_OK);
    // Raised while self is still running but no longer subscribed, so event 2 must not reach it. A
    // failing ASSERT_EQ leaves only this lambda, not the test.
    ASSERT_EQ(source->point.fire(2, {Variant(std::int32_t{2})}), S_OK);
  });
  selfCookie = advise(self);
  ASSERT_EQ(source->point.fire(1, {Variant(std::int32_t{1})}), S_OK);
  // Raised after the first call has ended; the log must still hold event 1 alone.
  ASSERT_EQ(source->point.fire(3, {Variant(std::int32_t{3})}), S_OK);
  EXPECT_EQ(log, (Log{"self:1:1"}));
  EXPECT_EQ(source->point.sinkCount(), 0u);
}

TEST_F(ConnectionPointTest, ASinkUnadvisedBeforeItsTurnGetsNothing) {
  std::uint32_t laterCookie = 0;
  // This sink is advised first and so runs first, which removes the other before its turn.
  // laterCookie is read when the handler runs, after it has been filled in.
  ComPtr<IDispatch> first = sink("first", [&] { (void)source->point.Unadvise(laterCookie); });
  ComPtr<IDispatch> later = sink("later");
  advise(first);
  laterCookie = advise(later);
  ASSERT_EQ(source->point.fire(2, {Variant(std::int32_t{1})}), S_OK);
  EXPECT_EQ(log, (Log{"first:2:1"}));
}

TEST_F(ConnectionPointTest, ASinkAdvisedDuringTheCallGetsTheNextEvent) {
  ComPtr<IDispatch> added = sink("added");
  bool once = true;
  ComPtr<IDispatch> adder = sink("adder", [&] {
    // The exchange keeps the second event from advising the sink again. The first event reaches
    // adder alone, and added joins with the second.
    if (std::exchange(once, false)) advise(added);
  });
  advise(adder);
  ASSERT_EQ(source->point.fire(3, {Variant(std::int32_t{1})}), S_OK);
  ASSERT_EQ(source->point.fire(3, {Variant(std::int32_t{2})}), S_OK);
  EXPECT_EQ(log, (Log{"adder:3:1", "adder:3:2", "added:3:2"}));
}

TEST_F(ConnectionPointTest, ASinkMayReleaseTheSourcesLastReference) {
  ComPtr<IDispatch> releaser = sink("releaser", [&] { source = nullptr; });
  ComPtr<IDispatch> after = sink("after");
  advise(releaser);
  advise(after);
  // A bare pointer, because the handler clears source while fire runs. It adds no reference, so
  // the raising call itself has to keep the object alive until the second sink has had its event.
  // Once fire returns, raw must not be used, hence the check through module.
  Source* raw = source.get();
  EXPECT_EQ(module.count(), 1);
  ASSERT_EQ(raw->point.fire(4, {Variant(std::int32_t{1})}), S_OK);
  EXPECT_EQ(log, (Log{"releaser:4:1", "after:4:1"}));
  EXPECT_EQ(module.count(), 0);  // gone once the call returned
}

TEST_F(ConnectionPointTest, ThePointIsAPartOfItsOwner) {
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(source->FindConnectionPoint(kEvents, point.put()), S_OK);
  IID iid;
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kEvents);
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(point->GetConnectionPointContainer(container.put()), S_OK);
  EXPECT_EQ(container.get(), static_cast<IConnectionPointContainer*>(source.get()));
  // Dropped first, or this reference would keep the owner alive and the next check would prove
  // nothing about the point.
  container = nullptr;

  source = nullptr;  // the point's reference keeps the owner alive
  EXPECT_EQ(module.count(), 1);
  point = nullptr;
  EXPECT_EQ(module.count(), 0);
}

TEST_F(ConnectionPointTest, ClientsSubscribeThroughTheContainer) {
  ComPtr<IDispatch> a = sink("a");
  std::uint32_t cookie = 0;
  ASSERT_EQ(
      adviseSink(static_cast<IConnectionPointContainer*>(source.get()), kEvents, a.get(), &cookie),
      S_OK);
  // The container has no point for IID_IDispatch. adviseSink returns before it reaches Advise, so
  // cookie keeps the value that unadviseSink needs below.
  EXPECT_EQ(adviseSink(static_cast<IConnectionPointContainer*>(source.get()), IID_IDispatch,
                       a.get(), &cookie),
            CONNECT_E_NOCONNECTION);
  ASSERT_EQ(source->point.fire(9, {Variant(std::int32_t{3})}), S_OK);
  ASSERT_EQ(unadviseSink(static_cast<IConnectionPointContainer*>(source.get()), kEvents, cookie),
            S_OK);
  ASSERT_EQ(source->point.fire(9, {Variant(std::int32_t{4})}), S_OK);
  EXPECT_EQ(log, (Log{"a:9:3"}));
  // An event sink is no connection point container, so the first query already fails and its code
  // is passed on.
  EXPECT_EQ(adviseSink(a.get(), kEvents, a.get(), &cookie), E_NOINTERFACE);
}

TEST_F(ConnectionPointTest, RefusesCallsFromAnotherThread) {
  ComPtr<IDispatch> a = sink("a");
  HRESULT advised = S_OK, fired = S_OK;
  // The other thread only stores its results; they are compared after join, back on the test's own
  // thread.
  std::thread([&] {
    std::uint32_t cookie = 0;
    advised = source->point.Advise(a.get(), &cookie);
    fired = source->point.fire(1, {});
  }).join();
  EXPECT_EQ(advised, RPC_E_WRONG_THREAD);
  EXPECT_EQ(fired, RPC_E_WRONG_THREAD);
  // The refused Advise must not have left a subscription.
  EXPECT_EQ(source->point.sinkCount(), 0u);
}

// The event sink hands each event its arguments in declared order, also to
// an event raised into it from inside a handler, and keeps no object of
// them once the handler has returned.
TEST_F(ConnectionPointTest, AnEventSinkGivesEachEventItsOwnArgumentsAndKeepsNoObject) {
  std::vector<std::string> seen;
  // Filled in once the sink exists, since the handler needs to call the sink it belongs to.
  IDispatch* self = nullptr;
  ComPtr<IDispatch> counted = makeEventSink(kEvents, [](DISPID, std::span<const Variant>) {});
  ComPtr<IDispatch> events =
      makeEventSink(kEvents, [&](DISPID event, std::span<const Variant> args) {
        std::string line = std::to_string(event) + ":";
        for (const Variant& arg : args) {
          line += arg.vt() == VT_BSTR ? std::string(arg.bstr().begin(), arg.bstr().end()) : "*";
          line += ",";
        }
        if (event == 1) {  // an event raised from inside the handler
          // In rgvarg order, last declared first, so the handler sees c and then d.
          Variant inner[] = {Variant(u"d"), Variant(u"c")};
          const DISPPARAMS params{inner, nullptr, 2, 0};
          EXPECT_EQ(self->Invoke(2, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
        }
        // The arguments are read again after the nested event: if both events shared one buffer,
        // this pass would find the inner values.
        for (const Variant& arg : args) {
          line += arg.vt() == VT_BSTR ? std::string(arg.bstr().begin(), arg.bstr().end()) : "*";
        }
        seen.push_back(line);
      });
  self = events.get();
  Variant outer[] = {Variant(static_cast<IDispatch*>(counted.get())), Variant(u"b"), Variant(u"a")};
  const DISPPARAMS params{outer, nullptr, 3, 0};
  // AddRef returns the new count, so one less is the count before the call, and the Release below
  // undoes it. The reference held by outer is already included, so the comparison at the end shows
  // only what the sink kept.
  const std::uint32_t before = counted->AddRef() - 1;
  counted->Release();
  EXPECT_EQ(events->Invoke(1, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  // The inner handler ends first, so its line comes first. Each line holds the event, the first
  // pass with commas and the second without; the object shows as *.
  EXPECT_EQ(seen, (std::vector<std::string>{"2:c,d,cd", "1:a,b,*,ab*"}));
  EXPECT_EQ(counted->AddRef() - 1, before) << "the object argument is let go";
  counted->Release();
}

}  // namespace
}  // namespace pavex::automation
