// A test object of the greeter description whose members record the
// arguments they receive.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "pavex/automation/dispatch_object.h"
#include "test_description.h"

namespace pavex::automation::fixture {

struct RecordedCall {
  DISPID member;
  std::vector<Variant> args;  // in declared order, as the member received them
  friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

class Recorder final : public DispatchObject<IDispatch> {
 public:
  Recorder() : DispatchObject(kGreeterInterface) {}

  std::vector<RecordedCall> calls;

 private:
  HRESULT invokeMember(const MemberDescription& member, std::span<const Variant> args,
                       Variant* result, CallError* error) override {
    calls.push_back({member.id, {args.begin(), args.end()}});
    switch (member.id) {
      case kGreet: {
        std::u16string greeting;
        for (int i = 0; i < args[1].i2(); ++i) greeting += args[0].bstr();
        *result = Variant(greeting);
        return S_OK;
      }
      case kFail:
        error->source = u"Fixture.Greeter";
        error->description = u"Greeter refuses";
        return E_FAIL;
      case kFailQuietly:
        return E_NOTIMPL;
      case kCount:
        *result = Variant(u"7");  // converted to the declared I4
        return S_OK;
      default:
        return S_OK;
    }
  }
};

}  // namespace pavex::automation::fixture
