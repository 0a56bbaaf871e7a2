/*
 * Tests ComObject, the class information helpers and ClassFactory, mostly through a small
 * component, Greeter, that implements a dual interface and IProvideClassInfo2. The tests follow an
 * object through its interfaces, its reference count and its module's count, and check that Greet
 * is refused away from the thread that made the object. The factory test builds a Recorder through
 * getClassObject and CreateInstance instead.
 */
#include <thread>

#include <gtest/gtest.h>

#include "pavex/automation/class_factory.h"
#include "pavex/automation/class_info.h"
#include "pavex/automation/com_object.h"
#include "pavex/automation/connection_point.h"
#include "testing/recorder.h"

namespace pavex::automation {
namespace {

using namespace fixture;

// A dual interface derived from IDispatch, the shape of a component's.
class IGreeter : public IDispatch {
 public:
  using Base = IDispatch;
  static const IID& iid() { return kGreeterIid; }
  virtual HRESULT Greet() = 0;

 protected:
  // Protected and not virtual: client code cannot delete the object through an IGreeter pointer
  // and has to use Release.
  ~IGreeter() = default;
};

class Greeter final : public ComObject<IGreeter, IProvideClassInfo2> {
 public:
  explicit Greeter(ModuleLock& module, bool* destroyed = nullptr)
      : ComObject(module), destroyed_(destroyed) {}
  ~Greeter() override {
    // A reference taken and dropped while the object goes must not delete it again.
    AddRef();
    Release();
    if (destroyed_) *destroyed_ = true;
  }

  HRESULT Greet() override { return checkApartment(); }
  HRESULT GetTypeInfoCount(unsigned*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(unsigned, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const std::u16string_view*, unsigned, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT Invoke(DISPID, std::uint16_t, const DISPPARAMS*, Variant*, EXCEPINFO*,
                 unsigned*) override {
    return E_NOTIMPL;
  }
  HRESULT GetClassInfo(ITypeInfo** info) override { return provideClassInfo(kGreeterClass, info); }
  HRESULT GetGUID(std::uint32_t kind, GUID* guid) override {
    return provideGuid(kGreeterClass, kind, guid);
  }

 private:
  // Set by the destructor when given, so a test can see the moment of deletion. The flag must
  // outlive the object.
  bool* destroyed_;
};

// answered tells whether the query must succeed; a refused one must also clear the pointer.
struct QueryRow {
  const char* name;
  IID iid;
  bool answered;
};

const QueryRow kQueries[] = {
    {"IUnknown", IID_IUnknown, true},
    {"the dual interface", kGreeterIid, true},
    {"its base IDispatch", IID_IDispatch, true},
    {"the second interface", IID_IProvideClassInfo2, true},
    {"the second's base", IID_IProvideClassInfo, true},
    {"an interface it lacks", IID_IConnectionPointContainer, false},
    {"the event interface", kGreeterEventsIid, false},
};

TEST(ComObjectTest, AnswersItsInterfacesAndTheirBases) {
  ModuleLock module;
  ComPtr<Greeter> greeter = makeObject<Greeter>(module);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(greeter->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
  for (const QueryRow& row : kQueries) {
    SCOPED_TRACE(row.name);
    // A non-null start value makes it visible that a refused query writes null.
    void* pointer = reinterpret_cast<void*>(1);
    const HRESULT hr = greeter->QueryInterface(row.iid, &pointer);
    if (!row.answered) {
      EXPECT_EQ(hr, E_NOINTERFACE);
      EXPECT_EQ(pointer, nullptr);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    // adopt takes over the reference that QueryInterface has added, without adding another.
    // Wrapping it at once means that a failing assertion below still releases it.
    ComPtr<IUnknown> answered = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(pointer));
    // Every interface leads back to the same identity.
    ComPtr<IUnknown> back;
    ASSERT_EQ(answered->QueryInterface(IID_IUnknown, back.putVoid()), S_OK);
    EXPECT_EQ(back, identity);
  }
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(greeter.as(&dispatch), S_OK);
  // The expected pointer is the IDispatch base of this Greeter, not merely some IDispatch that
  // works.
  EXPECT_EQ(dispatch.get(), static_cast<IDispatch*>(greeter.get()));
  EXPECT_EQ(greeter->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
}

TEST(ComObjectTest, LivesWhileReferencedAndCountsInItsModule) {
  ModuleLock module;
  bool destroyed = false;
  ComPtr<Greeter> greeter = makeObject<Greeter>(module, &destroyed);
  EXPECT_EQ(module.count(), 1);
  EXPECT_EQ(module.canUnloadNow(), S_FALSE);
  // The second reference is taken through the interface type; the object must survive on it alone
  // once the first is dropped.
  ComPtr<IGreeter> second(greeter.get());
  greeter = nullptr;
  EXPECT_FALSE(destroyed);
  // detach gives up the pointer without releasing it, so one reference is left in raw and the
  // counts run 2, 1, 0 from here. The last Release deletes the object, and the module's count of 1
  // goes with it.
  IGreeter* raw = second.detach();
  EXPECT_EQ(raw->AddRef(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_EQ(raw->Release(), 0u);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(module.canUnloadNow(), S_OK);
}

TEST(ComObjectTest, ProvidesItsClassAndEventInterface) {
  ModuleLock module;
  ComPtr<Greeter> greeter = makeObject<Greeter>(module);
  GUID guid;
  ASSERT_EQ(greeter->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
  EXPECT_EQ(guid, kGreeterEventsIid);
  // provideGuid knows a single kind, so another value, 2 here, is refused.
  EXPECT_EQ(greeter->GetGUID(2, &guid), E_INVALIDARG);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(greeter->GetClassInfo(info.put()), S_OK);
  TypeAttr attr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, kGreeterClsid);
}

TEST(ComObjectTest, BelongsToTheThreadThatMadeIt) {
  ModuleLock module;
  ComPtr<Greeter> greeter = makeObject<Greeter>(module);
  EXPECT_EQ(greeter->Greet(), S_OK);
  HRESULT elsewhere = S_OK;
  // The thread is joined in the same statement, so elsewhere can be read afterwards without a
  // race.
  std::thread([&] {
    elsewhere = greeter->Greet();
    // References may be taken and dropped on any thread.
    greeter->AddRef();
    greeter->Release();
  }).join();
  EXPECT_EQ(elsewhere, RPC_E_WRONG_THREAD);
}

// Create function in the form ServerClass takes. The query adds the caller's reference and the
// local one is dropped on return, so a Recorder that lacks the interface is freed, and one that
// has it is left to the caller.
HRESULT createRecorder(const IID& iid, void** object) {
  ComPtr<Recorder> recorder = makeObject<Recorder>();
  if (!recorder) return E_OUTOFMEMORY;
  return recorder->QueryInterface(iid, object);
}

TEST(ClassFactoryTest, MakesObjectsAndLocksTheServer) {
  ModuleLock module;
  const ServerClass classes[] = {{kGreeterClsid, createRecorder}};
  ComPtr<IClassFactory> factory;
  // An interface id serves here as a class id that the table does not hold.
  EXPECT_EQ(getClassObject(kGreeterIid, IID_IClassFactory, factory.putVoid(), module, classes),
            CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(getClassObject(kGreeterClsid, IID_IClassFactory, factory.putVoid(), module, classes),
            S_OK);
  EXPECT_EQ(module.count(), 0);  // a factory alone does not hold the server

  ComPtr<IDispatch> object;
  // The factory is passed as the outer object just to have a non-null pointer, which is enough to
  // be refused.
  EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IDispatch, object.putVoid()),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid()), S_OK);
  ComPtr<IClassFactory> notOffered;
  // The error from the create function's own query reaches the caller unchanged.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, notOffered.putVoid()),
            E_NOINTERFACE);
  EXPECT_FALSE(notOffered);

  ASSERT_EQ(factory->LockServer(IClassFactory::Lock::kLock), S_OK);
  EXPECT_EQ(module.canUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(IClassFactory::Lock::kUnlock), S_OK);
  // object still holds a Recorder, but that was made without a module and is not counted here, so
  // the lock alone decided.
  EXPECT_EQ(module.canUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(IClassFactory::Lock::kUnlock), E_UNEXPECTED);
  EXPECT_EQ(module.count(), 0);
}

}  // namespace
}  // namespace pavex::automation
