// The component client over the automation layer: what a late-bound host
// does to create, call and listen to Pavex.TeskCLS_VornSearch.
#include "host/client/component_client.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <span>

#include "pavex/automation/activation.h"
#include "pavex/automation/class_factory.h"
#include "pavex/automation/com_object.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/late_binding.h"
#include "pavex/automation/registration_store.h"
#include "pavex/automation/variant.h"
#include "pavex/pavex.h"
#include "pavex/text/text.h"

namespace pavex::host {
namespace {

using automation::ComPtr;
using automation::Variant;
using json = nlohmann::ordered_json;

// Null marks an id that is not one of these events; the sink then accepts the raising without
// delivering it.
const char* eventName(automation::DISPID id) {
  switch (id) {
    case DISPID_LoadingFields:
      return "LoadingFields";
    case DISPID_LoadFinishFields:
      return "LoadFinishFields";
    case DISPID_LoadFinishSelectedFields:
      return "LoadFinishSelectedFields";
    case DISPID_LoadingSelectedFields:
      return "LoadingSelectedFields";
    case DISPID_StartSearchMainTable:
      return "StartSearchMainTable";
    case DISPID_SearchInfo:
      return "SearchInfo";
    default:
      return nullptr;
  }
}

// Stores VALUE in *argument as the receivers take it: a view of its text, no
// copy. A kind the receivers do not know leaves *argument as it is (null).
void ReadArgument(const Variant& value, EventArgument* argument) {
  switch (value.vt()) {
    case automation::VT_I2:
      argument->kind = EventArgument::Kind::kInteger;
      argument->integer = value.i2();
      break;
    case automation::VT_I4:
      argument->kind = EventArgument::Kind::kInteger;
      argument->integer = value.i4();
      break;
    case automation::VT_R4:
      argument->kind = EventArgument::Kind::kReal;
      argument->real = value.r4();
      break;
    case automation::VT_R8:
      argument->kind = EventArgument::Kind::kReal;
      argument->real = value.r8();
      break;
    case automation::VT_BOOL:
      argument->kind = EventArgument::Kind::kBoolean;
      // Whatever differs from VARIANT_FALSE counts as true, so a caller that passes 1 instead of
      // VARIANT_TRUE is understood too.
      argument->boolean = value.boolVal() != automation::VARIANT_FALSE;
      break;
    case automation::VT_BSTR:
      argument->kind = EventArgument::Kind::kText;
      // The view is good only as long as the variant lives and keeps its text.
      argument->text = value.bstr();
      break;
    default:
      break;
  }
}

// Goes through EventArgument so that call results and event arguments follow one mapping to JSON.
// The view it makes is used up before this returns, while the variant still lives.
json toJson(const Variant& value) {
  EventArgument argument;
  ReadArgument(value, &argument);
  return ToJson(argument);
}

// The dispatch sink advised on the instance's events: hands each raising to
// the receiver with its arguments in declared order (the caller passes them
// last first), as views of the caller's variants, so that an event costs no
// copy of its texts.
class ReceiverSink final : public automation::ComObject<automation::IDispatch> {
 public:
  // Keeps a reference, not a copy: the receiver must outlive the subscription.
  explicit ReceiverSink(EventReceiver& receiver) : receiver_(receiver) {}

  HRESULT GetTypeInfoCount(unsigned* count) override {
    if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
    if (!count) return automation::E_POINTER;
    *count = 0;
    // Reports no type information, which is why GetTypeInfo below answers every index as a bad
    // one.
    return automation::S_OK;
  }
  HRESULT GetTypeInfo(unsigned, automation::ITypeInfo** typeInfo) override {
    if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
    if (!typeInfo) return automation::E_POINTER;
    *typeInfo = nullptr;
    return automation::DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(const std::u16string_view*, unsigned, automation::DISPID*) override {
    if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
    // Events arrive by their numeric ids, so there are no names to look up.
    return automation::E_NOTIMPL;
  }
  HRESULT Invoke(automation::DISPID id, std::uint16_t, const automation::DISPPARAMS* params,
                 Variant* result, automation::EXCEPINFO*, unsigned*) override {
    if (HRESULT hr = checkApartment(); automation::FAILED(hr)) return hr;
    // A null argument array is accepted when the count is zero.
    if (!params || (params->cArgs > 0 && !params->rgvarg)) return automation::E_INVALIDARG;
    // No exception may cross the interface into the component that raises the event, so whatever a
    // receiver throws becomes an error code.
    try {
      // An unknown id still ends in S_OK, so an event missing from eventName is dropped without an
      // error.
      if (const char* name = eventName(id)) deliver(name, *params);
      if (result) *result = Variant();
      return automation::S_OK;
    } catch (const std::bad_alloc&) {
      return automation::E_OUTOFMEMORY;
    } catch (...) {
      return automation::E_UNEXPECTED;
    }
  }

 private:
  void* findInterface(const automation::IID& iid) override {
    // A connection point may ask its sink for the event interface itself rather than for
    // IDispatch. That interface is called through IDispatch::Invoke, so the same pointer serves
    // for both. The cast matters because the result is a void pointer, which must hold exactly the
    // IDispatch address.
    if (iid == DIID___TeskCLS_VornSearch) return static_cast<automation::IDispatch*>(this);
    return ComObject::findInterface(iid);
  }

  void deliver(const char* name, const automation::DISPPARAMS& params) {
    // The events have four arguments at most; more are taken all the same.
    constexpr unsigned kOnStack = 4;
    EventArgument onStack[kOnStack];
    // Stays empty, and so allocates nothing, unless there are more than four arguments.
    std::vector<EventArgument> onHeap;
    EventArgument* args = onStack;
    if (params.cArgs > kOnStack) {
      onHeap.resize(params.cArgs);
      args = onHeap.data();
    }
    for (unsigned i = 0; i < params.cArgs; ++i) {
      // Turns the order round: with three arguments, args[0] comes from rgvarg[2] and args[2] from
      // rgvarg[0].
      ReadArgument(params.rgvarg[params.cArgs - 1 - i], &args[i]);
    }
    // The array and the texts it views last for this call alone; a receiver that keeps a text must
    // copy it.
    receiver_.receive(name, std::span<const EventArgument>(args, params.cArgs));
  }

  EventReceiver& receiver_;
};

// JSON arguments as a late-bound caller passes them; the callee converts
// them to its parameter types.
bool toVariant(const json& value, Variant* out) {
  if (value.is_string()) {
    *out = Variant(text::fromUtf8(value.get<std::string>()));
  } else if (value.is_boolean()) {
    *out = Variant::boolean(value.get<bool>());
  } else if (value.is_number_integer()) {
    // Whole numbers are tested before numbers in general, because is_number is true for them too
    // and would turn them all into doubles.
    const auto n = value.get<std::int64_t>();
    // 2147483647 still goes as a 32-bit integer, while 2147483648 goes as a double, which holds
    // whole numbers exactly up to 2^53.
    if (n >= std::numeric_limits<std::int32_t>::min() &&
        n <= std::numeric_limits<std::int32_t>::max()) {
      *out = Variant(static_cast<std::int32_t>(n));
    } else {
      *out = Variant(static_cast<double>(n));
    }
  } else if (value.is_number()) {
    *out = Variant(value.get<double>());
  } else if (value.is_null()) {
    *out = Variant();
  } else {
    // Arrays and objects end here; the caller turns this into an error that names the argument.
    return false;
  }
  return true;
}

// Prefers the component's own words, which EXCEPINFO carries only when the call ended in
// DISP_E_EXCEPTION; other codes, or an empty description, get the general message for the code.
std::string failureText(automation::HRESULT hr, const automation::EXCEPINFO& info) {
  if (hr == automation::DISP_E_EXCEPTION && !info.description.empty()) {
    return text::toUtf8(info.description);
  }
  return automation::hresultMessage(hr);
}

// Owns one component instance together with its event subscription, which the connection point and
// the cookie identify. Calls go by method name through IDispatch, while the two queries ask the
// instance for further interfaces.
class LateBoundComponent final : public ComponentObject {
 public:
  // Expects a subscription already made: the cookie must come from Advise on this same point.
  LateBoundComponent(ComPtr<automation::IDispatch> object,
                     ComPtr<automation::IConnectionPoint> point, std::uint32_t cookie)
      : object_(std::move(object)), point_(std::move(point)), cookie_(cookie) {}

  ~LateBoundComponent() override {
    // Ends the subscription before the members are released, because the sink refers to a receiver
    // that this object does not own. If something else kept the component alive, its events would
    // still reach that receiver. A destructor cannot report a failure, so the result is dropped.
    if (point_) (void)point_->Unadvise(cookie_);
  }

  // Converts all arguments before calling, so an unsuitable one means that the method does not run
  // at all. Arguments are counted from 1 in the message. A result of a kind that ReadArgument does
  // not know comes back as a success with a null value.
  CallResult call(std::string_view method, const std::vector<json>& args) override {
    std::vector<Variant> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (!toVariant(args[i], &values[i])) {
        return {false, nullptr, "argument " + std::to_string(i + 1) + " has no automation type"};
      }
    }
    // The call may release this object from inside an event handler.
    ComPtr<automation::IDispatch> object = object_;
    Variant result;
    automation::EXCEPINFO info;
    const automation::HRESULT hr = automation::invokeByName(
        object.get(), text::fromUtf8(std::string(method)), values, &result, &info);
    if (automation::FAILED(hr)) return {false, nullptr, failureText(hr, info)};
    return {true, toJson(result), {}};
  }

  // Gives nullopt both when the component does not offer the inspection interface and when the
  // inspection itself fails; an empty state is still a value.
  std::optional<std::string> inspect(std::string_view what) override {
    ComPtr<IVornSearchInspect> inspector;
    if (automation::FAILED(object_->QueryInterface(IID_IVornSearchInspect,
                                                   reinterpret_cast<void**>(inspector.put())))) {
      return std::nullopt;
    }
    std::string state;
    if (automation::FAILED(inspector->Inspect(what, &state))) return std::nullopt;
    return state;
  }

  // An empty list means that the component answered with no systems, which differs from nullopt,
  // the sign that it could not answer. The systems keep the component's order, with their texts as
  // UTF-8 and their end as a name.
  std::optional<std::vector<SystemOutcome>> lastSearchOutcome() override {
    ComPtr<IVornSearchOutcome> outcome;
    if (automation::FAILED(object_->QueryInterface(IID_IVornSearchOutcome,
                                                   reinterpret_cast<void**>(outcome.put())))) {
      return std::nullopt;
    }
    std::vector<SystemSearchOutcome> systems;
    if (automation::FAILED(outcome->LastSearchOutcome(&systems))) return std::nullopt;
    std::vector<SystemOutcome> out;
    for (const SystemSearchOutcome& system : systems) {
      out.push_back({text::toUtf8(system.mainTableName), text::toUtf8(system.systemDescription),
                     std::string(systemSearchEndName(system.end)), text::toUtf8(system.reason)});
    }
    return out;
  }

 private:
  // Members are destroyed in reverse order, so the connection point is let go before the object it
  // belongs to.
  ComPtr<automation::IDispatch> object_;
  ComPtr<automation::IConnectionPoint> point_;
  std::uint32_t cookie_;
};

// Why an activation through the registration store failed, in the words of
// a Linux program's files and libraries.
std::string storeFailureText(automation::HRESULT hr) {
  // Named in the messages so that the user sees which store was consulted, as PAVEX_REGISTRY can
  // change it.
  const std::string store = automation::registryPath().string();
  switch (hr) {
    case automation::REGDB_E_CLASSNOTREG:
    case automation::CO_E_CLASSSTRING:
      return "the registration store " + store +
             " does not name the component (`pavex register` records it)";
    case automation::CO_E_DLLNOTFOUND:
    case automation::CO_E_ERRORINDLL:
      return "the component library that the registration store " + store +
             " names cannot be loaded (`pavex register` records this copy's library)";
    case automation::REGDB_E_READREGDB:
      return "cannot read the registration store " + store + " (`pavex register` writes it anew)";
    case automation::REGDB_E_WRITEREGDB:
      return "cannot write the registration store " + store +
             " (check that its folder can be written, or set PAVEX_REGISTRY)";
    default:
      return automation::hresultMessage(hr);
  }
}

// Creates the component through the registration store and, if the store does not know it,
// registers this program's own copy and tries once more. A first use may therefore write to the
// store.
automation::HRESULT createByProgId(ComPtr<automation::IDispatch>* object) {
  automation::HRESULT hr =
      automation::createInstance(kProgId_TeskCLS_VornSearch, automation::IID_IDispatch,
                                 reinterpret_cast<void**>(object->put()));
  // Other failures, such as a store that cannot be read or a library that does not load, are
  // returned as they are, without registering over the existing entry.
  if (hr == automation::REGDB_E_CLASSNOTREG || hr == automation::CO_E_CLASSSTRING) {
    // Replaces the first code, so if registering fails, the caller reports that failure and not
    // the missing class.
    hr = DllRegisterServer();
    if (automation::SUCCEEDED(hr)) {
      hr = automation::createInstance(kProgId_TeskCLS_VornSearch, automation::IID_IDispatch,
                                      reinterpret_cast<void**>(object->put()));
    }
  }
  return hr;
}

// Goes round the store: the class factory comes straight from the DllGetClassObject linked into
// this program, so nothing needs to be registered and nothing is written.
automation::HRESULT createFromOwnLibrary(ComPtr<automation::IDispatch>* object) {
  ComPtr<automation::IClassFactory> factory;
  const automation::HRESULT hr =
      DllGetClassObject(CLSID_TeskCLS_VornSearch, automation::IID_IClassFactory,
                        reinterpret_cast<void**>(factory.put()));
  if (automation::FAILED(hr)) return hr;
  // The null argument means that no outer object aggregates the new one.
  return factory->CreateInstance(nullptr, automation::IID_IDispatch,
                                 reinterpret_cast<void**>(object->put()));
}

}  // namespace

// Creates the component, then subscribes the listener, and returns an object only if both worked.
// The listener is held by reference through the sink, so it must outlive the returned object. On
// failure the result is null, *error says which of the two steps failed, and the smart pointers
// release what was already made.
std::unique_ptr<ComponentObject> createComponent(EventReceiver& listener, Activation activation,
                                                 std::string* error) {
  ComPtr<automation::IDispatch> object;
  automation::HRESULT hr =
      activation == Activation::kByProgId ? createByProgId(&object) : createFromOwnLibrary(&object);
  if (automation::FAILED(hr)) {
    *error = "cannot create Pavex.TeskCLS_VornSearch: " + (activation == Activation::kByProgId
                                                               ? storeFailureText(hr)
                                                               : automation::hresultMessage(hr));
    return nullptr;
  }

  ComPtr<automation::IConnectionPointContainer> container;
  ComPtr<automation::IConnectionPoint> point;
  // From here on each step that uses the result of an earlier one runs only if hr is still a
  // success, so container and point are not used while null; one check at the end handles all the
  // failures.
  hr = object->QueryInterface(automation::IID_IConnectionPointContainer,
                              reinterpret_cast<void**>(container.put()));
  if (automation::SUCCEEDED(hr))
    hr = container->FindConnectionPoint(DIID___TeskCLS_VornSearch, point.put());
  // May be null when there is no memory, which the Advise step turns into E_OUTOFMEMORY.
  ComPtr<automation::IDispatch> sink = automation::makeObject<ReceiverSink>(listener);
  std::uint32_t cookie = 0;
  if (automation::SUCCEEDED(hr))
    hr = sink ? point->Advise(sink.get(), &cookie) : automation::E_OUTOFMEMORY;
  if (automation::FAILED(hr)) {
    *error = "cannot subscribe to the events: " + automation::hresultMessage(hr);
    return nullptr;
  }
  // The local reference to the sink ends with this function; by the rules of COM the connection
  // point holds its own from Advise until Unadvise, which the new object's destructor calls with
  // this cookie.
  return std::make_unique<LateBoundComponent>(std::move(object), std::move(point), cookie);
}

}  // namespace pavex::host
