/*
 * Drives Invoke and the call by name on a Recorder object that logs the member calls it receives,
 * and checks what arrives, what comes back and which error is reported. Argument handling and
 * member failures run from tables with a new Recorder for each row, so a log never carries over
 * from an earlier row. Where a call must be refused before the member runs, an empty log proves
 * it. The remaining tests cover the type description and calls from a second thread.
 */
#include <thread>

#include <gtest/gtest.h>

#include "pavex/automation/late_binding.h"
#include "testing/recorder.h"

namespace pavex::automation {
namespace {

using namespace fixture;

// On a failing row, received and result are not compared; the test expects an empty log and an
// unchanged result instead. argErr is compared on every row, so its default must equal the value
// the test passes in.
struct InvokeRow {
  const char* name;
  DISPID member;
  std::uint16_t flags;
  std::vector<Variant> rgvarg;  // as Invoke receives them: last declared first
  HRESULT expected;
  std::vector<Variant> received;  // in declared order, when the member ran
  Variant result;
  unsigned argErr = 99;  // untouched unless a type mismatch
};

// In the first row rgvarg[4], the number 1, becomes the first declared argument, true; 2.5 rounds
// to the even 2, the blanks around " 2.5 " are dropped, 5 becomes text and the last value passes
// as it is. In the mismatch rows the Empty values convert without error, so only the texts fail:
// "many" at rgvarg[3] is declared argument 1, since 5 - 1 - 3 = 1, and "maybe" at rgvarg[4] is
// declared argument 0, which is met first. The overflow row relies on 40000 being above 32767, the
// largest 16-bit integer.
const InvokeRow kInvokes[] = {
    {"arguments arrive in declared order, converted",
     kMix,
     DISPATCH_METHOD,
     {Variant(u"as is"), Variant(std::int32_t{5}), Variant(u" 2.5 "), Variant(2.5),
      Variant(std::int32_t{1})},
     S_OK,
     {Variant::boolean(true), Variant(std::int32_t{2}), Variant(2.5), Variant(u"5"),
      Variant(u"as is")},
     Variant()},
    {"a variant parameter takes any kind",
     kMix,
     DISPATCH_METHOD,
     {Variant::null(), Variant(u""), Variant(0.0), Variant(std::int16_t{0}),
      Variant::boolean(false)},
     S_OK,
     {Variant::boolean(false), Variant(std::int32_t{0}), Variant(0.0), Variant(u""),
      Variant::null()},
     Variant()},
    {"the result",
     kGreet,
     DISPATCH_METHOD,
     {Variant(u"2"), Variant(u"hi")},
     S_OK,
     {Variant(u"hi"), Variant(std::int16_t{2})},
     Variant(u"hihi")},
    {"a method called as a property get too",
     kGreet,
     DISPATCH_METHOD | DISPATCH_PROPERTYGET,
     {Variant(std::int16_t{1}), Variant(u"x")},
     S_OK,
     {Variant(u"x"), Variant(std::int16_t{1})},
     Variant(u"x")},
    {"the result converted to its declared kind",
     kCount,
     DISPATCH_METHOD,
     {},
     S_OK,
     {},
     Variant(std::int32_t{7})},
    {"too few arguments", kGreet, DISPATCH_METHOD, {Variant(u"hi")}, DISP_E_BADPARAMCOUNT, {}, {}},
    {"too many arguments",
     kGreet,
     DISPATCH_METHOD,
     {Variant(u"hi"), Variant(u"hi"), Variant(u"hi")},
     DISP_E_BADPARAMCOUNT,
     {},
     {}},
    {"arguments for none", kCount, DISPATCH_METHOD, {Variant(u"x")}, DISP_E_BADPARAMCOUNT, {}, {}},
    {"a mismatch names its place in rgvarg",
     kMix,
     DISPATCH_METHOD,
     {Variant(), Variant(), Variant(), Variant(u"many"), Variant()},
     DISP_E_TYPEMISMATCH,
     {},
     {},
     3},
    {"an overflow is a mismatch",
     kGreet,
     DISPATCH_METHOD,
     {Variant(std::int32_t{40000}), Variant(u"hi")},
     DISP_E_TYPEMISMATCH,
     {},
     {},
     0},
    {"the first declared of two bad arguments",
     kMix,
     DISPATCH_METHOD,
     {Variant(), Variant(), Variant(), Variant(u"many"), Variant(u"maybe")},
     DISP_E_TYPEMISMATCH,
     {},
     {},
     4},
    {"an unknown member", 0x60030042, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, {}, {}},
    {"a method put as a property", kCount, DISPATCH_PROPERTYPUT, {}, DISP_E_MEMBERNOTFOUND, {}, {}},
};

TEST(InvokeTest, ChecksConvertsAndOrdersArguments) {
  for (const InvokeRow& row : kInvokes) {
    SCOPED_TRACE(row.name);
    ComPtr<Recorder> recorder = makeObject<Recorder>();
    std::vector<Variant> rgvarg = row.rgvarg;
    DISPPARAMS params{rgvarg.data(), nullptr, static_cast<unsigned>(rgvarg.size()), 0};
    // Both outputs start with markers that show whether Invoke wrote to them. A refused call must
    // leave the text alone, while the successful kMix rows must replace it with an empty Variant.
    Variant result(u"untouched");
    unsigned argErr = 99;
    EXPECT_EQ(recorder->Invoke(row.member, row.flags, &params, &result, nullptr, &argErr),
              row.expected);
    EXPECT_EQ(argErr, row.argErr);
    if (SUCCEEDED(row.expected)) {
      // This has to be an ASSERT, because the next line reads calls[0] and an empty log would make
      // that access invalid.
      ASSERT_EQ(recorder->calls.size(), 1u);
      EXPECT_EQ(recorder->calls[0], (RecordedCall{row.member, row.received}));
      EXPECT_EQ(result, row.result);
    } else {
      EXPECT_TRUE(recorder->calls.empty());
      EXPECT_EQ(result, Variant(u"untouched"));
    }
  }
}

TEST(InvokeTest, RefusesNamedArgumentsAndMissingParameters) {
  ComPtr<Recorder> recorder = makeObject<Recorder>();
  Variant args[] = {Variant(std::int16_t{1}), Variant(u"x")};
  DISPID named[] = {1};
  // Two arguments are what kGreet takes, so the single named argument is the only reason left to
  // refuse the call.
  DISPPARAMS withNames{args, named, 2, 1};
  EXPECT_EQ(recorder->Invoke(kGreet, DISPATCH_METHOD, &withNames, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  EXPECT_EQ(recorder->Invoke(kGreet, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  // The count claims two arguments but there is no array; the call must be refused before rgvarg
  // is read.
  DISPPARAMS noArray{nullptr, nullptr, 2, 0};
  EXPECT_EQ(recorder->Invoke(kGreet, DISPATCH_METHOD, &noArray, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_TRUE(recorder->calls.empty());
}

struct FailureRow {
  const char* name;
  DISPID member;
  EXCEPINFO expected;
};

// The quiet member supplies no description, so the expected text is the message that reportFailure
// looks up for E_NOTIMPL; the source has no such fallback and stays empty.
const FailureRow kFailures[] = {
    {"with a description", kFail, {u"Fixture.Greeter", u"Greeter refuses", E_FAIL}},
    {"without one", kFailQuietly, {u"", u"Not implemented", E_NOTIMPL}},
};

TEST(InvokeTest, AFailingMemberRaisesAnException) {
  for (const FailureRow& row : kFailures) {
    SCOPED_TRACE(row.name);
    ComPtr<Recorder> recorder = makeObject<Recorder>();
    DISPPARAMS none{};
    EXCEPINFO info;
    EXPECT_EQ(recorder->Invoke(row.member, DISPATCH_METHOD, &none, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.source, row.expected.source);
    EXPECT_EQ(info.description, row.expected.description);
    EXPECT_EQ(info.scode, row.expected.scode);
    // Without an EXCEPINFO the caller still learns that the member failed.
    EXPECT_EQ(recorder->Invoke(row.member, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION);
  }
}

// The arguments are given in declared order here, unlike the rgvarg arrays above: "ab" repeated 3
// times gives "ababab". The upper-case name must still find the member, and a name the object does
// not have gives DISP_E_UNKNOWNNAME.
TEST(InvokeTest, CallsByNameAsALateBoundHostDoes) {
  ComPtr<Recorder> recorder = makeObject<Recorder>();
  const Variant args[] = {Variant(u"ab"), Variant(std::int32_t{3})};
  Variant result;
  ASSERT_EQ(invokeByName(recorder.get(), u"GREET", args, &result, nullptr), S_OK);
  EXPECT_EQ(result, Variant(u"ababab"));
  EXPECT_EQ(invokeByName(recorder.get(), u"Wave", {}, &result, nullptr), DISP_E_UNKNOWNNAME);
}

TEST(InvokeTest, GivesItsTypeDescription) {
  ComPtr<Recorder> recorder = makeObject<Recorder>();
  unsigned count = 0;
  ASSERT_EQ(recorder->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(recorder->GetTypeInfo(0, info.put()), S_OK);
  TypeAttr attr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, kGreeterIid);
  // Index 0 is the only valid one, as the count of 1 says. After the failed call info must be
  // empty and no longer hold the description fetched before.
  EXPECT_EQ(recorder->GetTypeInfo(1, info.put()), DISP_E_BADINDEX);
  EXPECT_FALSE(info);
}

TEST(InvokeTest, RefusesCallsFromAnotherThread) {
  ComPtr<Recorder> recorder = makeObject<Recorder>();
  HRESULT invoked = S_OK, named = S_OK;
  // The recorder belongs to the test's thread, and the arguments are ones kGreet would accept, so
  // the thread alone causes the refusal. Results are stored in outer variables and checked after
  // join, which makes reading them here free of a data race; their S_OK start makes the test fail
  // if a refusal does not come.
  std::thread([&] {
    Variant args[] = {Variant(std::int16_t{1}), Variant(u"x")};
    DISPPARAMS params{args, nullptr, 2, 0};
    invoked = recorder->Invoke(kGreet, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    std::u16string_view name = u"Greet";
    DISPID id = 0;
    named = recorder->GetIDsOfNames(&name, 1, &id);
  }).join();
  EXPECT_EQ(invoked, RPC_E_WRONG_THREAD);
  EXPECT_EQ(named, RPC_E_WRONG_THREAD);
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace pavex::automation
