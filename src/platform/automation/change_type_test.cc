/*
 * Checks changeType over a table of conversions, then its in-place use, its null check and its
 * handling of objects, and with them the Variant operations swapText, assign and setBoolean. The
 * table test runs the rows through one loop that compares result code, kind and value. The object
 * test takes an event sink from IDispatch to IUnknown and back, so it also depends on
 * makeEventSink and on the sink's QueryInterface.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "pavex/automation/late_binding.h"
#include "pavex/automation/variant.h"

namespace pavex::automation {
namespace {

// One conversion with its expected outcome. The name is what SCOPED_TRACE shows when a check on
// the row fails.
struct ConversionRow {
  const char* name;
  Variant in;
  VARTYPE vt;
  HRESULT expected;
  Variant out;  // when expected succeeds
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The plain values become Variants implicitly and their C++ type picks the source kind, which is
// why integers are spelled with std::int16_t or std::int32_t. A failing row gives {} for out, as
// the loop does not look at it. For instance, the text 70000 parses as a number and is then
// refused by the 16 bit range, while true is -1 as a number and so "-1" as text.
const ConversionRow kConversions[] = {
    // Numbers among themselves: integers round halves to even.
    {"2.5 to I4 is 2", 2.5, VT_I4, S_OK, std::int32_t{2}},
    {"3.5 to I4 is 4", 3.5, VT_I4, S_OK, std::int32_t{4}},
    {"-2.5 to I4 is -2", -2.5, VT_I4, S_OK, std::int32_t{-2}},
    {"0.5 to I2 is 0", 0.5, VT_I2, S_OK, std::int16_t{0}},
    {"1.5 to I2 is 2", 1.5, VT_I2, S_OK, std::int16_t{2}},
    {"2.6 to I2 is 3", 2.6, VT_I2, S_OK, std::int16_t{3}},
    {"R4 -3.5 to I4 is -4", -3.5f, VT_I4, S_OK, std::int32_t{-4}},
    {"32767.4 to I2", 32767.4, VT_I2, S_OK, std::int16_t{32767}},
    {"32767.5 to I2 overflows (rounds to 32768)", 32767.5, VT_I2, DISP_E_OVERFLOW, {}},
    {"-32768.5 to I2 rounds to -32768", -32768.5, VT_I2, S_OK, std::int16_t{-32768}},
    {"-32768.6 to I2 overflows", -32768.6, VT_I2, DISP_E_OVERFLOW, {}},
    {"I4 40000 to I2 overflows", std::int32_t{40000}, VT_I2, DISP_E_OVERFLOW, {}},
    {"I4 -32768 to I2", std::int32_t{-32768}, VT_I2, S_OK, std::int16_t{-32768}},
    {"2147483647.5 to I4 overflows", 2147483647.5, VT_I4, DISP_E_OVERFLOW, {}},
    {"NaN to I4 overflows", kNaN, VT_I4, DISP_E_OVERFLOW, {}},
    {"1e300 to I4 overflows", 1e300, VT_I4, DISP_E_OVERFLOW, {}},
    {"1e300 to R4 overflows", 1e300, VT_R4, DISP_E_OVERFLOW, {}},
    {"I2 to I4", std::int16_t{-7}, VT_I4, S_OK, std::int32_t{-7}},
    {"I4 to R8", std::int32_t{7}, VT_R8, S_OK, 7.0},
    // Booleans are -1 and 0 as numbers; any number but 0 is true.
    {"true to I2 is -1", Variant::boolean(true), VT_I2, S_OK, std::int16_t{-1}},
    {"true to R8 is -1", Variant::boolean(true), VT_R8, S_OK, -1.0},
    {"false to I4 is 0", Variant::boolean(false), VT_I4, S_OK, std::int32_t{0}},
    {"I4 0 to BOOL is false", std::int32_t{0}, VT_BOOL, S_OK, Variant::boolean(false)},
    {"0.25 to BOOL is true", 0.25, VT_BOOL, S_OK, Variant::boolean(true)},
    // Text to numbers: decimal, blanks around allowed.
    {"\" 42 \" to I4", u" 42 ", VT_I4, S_OK, std::int32_t{42}},
    {"tab and sign", u"\t+7", VT_I4, S_OK, std::int32_t{7}},
    {"\"2.5\" to I2 rounds to even", u"2.5", VT_I2, S_OK, std::int16_t{2}},
    {"\"-1e3\" to I4", u"-1e3", VT_I4, S_OK, std::int32_t{-1000}},
    {"\".5\" to R8", u".5", VT_R8, S_OK, 0.5},
    {"\"5.\" to R8", u"5.", VT_R8, S_OK, 5.0},
    {"\"70000\" to I2 overflows", u"70000", VT_I2, DISP_E_OVERFLOW, {}},
    {"\"1e400\" to R8 overflows", u"1e400", VT_R8, DISP_E_OVERFLOW, {}},
    {"\"1e-400\" to R8 is 0", u"1e-400", VT_R8, S_OK, 0.0},
    {"empty text is no number", u"", VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"blanks are no number", u"   ", VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"letters are no number", u"abc", VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"trailing letters", u"12abc", VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"blank inside", u"1 2", VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"hex is not decimal", u"0x10", VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"inf is not decimal", u"inf", VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"a lone point", u".", VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"an exponent without digits", u"1e", VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"full-width digits", u"\uFF11\uFF12", VT_I4, DISP_E_TYPEMISMATCH, {}},
    // Text to booleans: the words, or a number.
    {"\"True\" to BOOL", u"True", VT_BOOL, S_OK, Variant::boolean(true)},
    {"\" FALSE \" to BOOL", u" FALSE ", VT_BOOL, S_OK, Variant::boolean(false)},
    {"\"-1\" to BOOL", u"-1", VT_BOOL, S_OK, Variant::boolean(true)},
    {"\"0\" to BOOL", u"0", VT_BOOL, S_OK, Variant::boolean(false)},
    {"\"yes\" to BOOL", u"yes", VT_BOOL, DISP_E_TYPEMISMATCH, {}},
    // Numbers to text, independent of the locale.
    {"I4 to text", std::int32_t{-12}, VT_BSTR, S_OK, u"-12"},
    {"I2 to text", std::int16_t{32767}, VT_BSTR, S_OK, u"32767"},
    {"2.5 to text", 2.5, VT_BSTR, S_OK, u"2.5"},
    {"0.1 to text", 0.1, VT_BSTR, S_OK, u"0.1"},
    {"1/3 to text keeps 15 digits", 1.0 / 3, VT_BSTR, S_OK, u"0.333333333333333"},
    {"1e20 to text", 1e20, VT_BSTR, S_OK, u"1E+20"},
    {"-0 to text", -0.0, VT_BSTR, S_OK, u"0"},
    {"R4 0.1 to text keeps 7 digits", 0.1f, VT_BSTR, S_OK, u"0.1"},
    {"true to text", Variant::boolean(true), VT_BSTR, S_OK, u"-1"},
    {"false to text", Variant::boolean(false), VT_BSTR, S_OK, u"0"},
    // Empty and Null.
    {"Empty to I4", Variant(), VT_I4, S_OK, std::int32_t{0}},
    {"Empty to text", Variant(), VT_BSTR, S_OK, u""},
    {"Empty to BOOL", Variant(), VT_BOOL, S_OK, Variant::boolean(false)},
    {"Empty to Null", Variant(), VT_NULL, S_OK, Variant::null()},
    {"Null to I4", Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"Null to text", Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
    {"anything to Empty", u"x", VT_EMPTY, S_OK, Variant()},
    {"text to text", u"x", VT_BSTR, S_OK, u"x"},
    // Kinds that do not meet.
    {"text to an object", u"x", VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
    {"number to an object", std::int32_t{1}, VT_UNKNOWN, DISP_E_TYPEMISMATCH, {}},
    {"number to Null", std::int32_t{1}, VT_NULL, DISP_E_TYPEMISMATCH, {}},
    {"VT_VARIANT is no value kind", std::int32_t{1}, VT_VARIANT, DISP_E_BADVARTYPE, {}},
    {"VT_ERROR is not supported", std::int32_t{1}, 10, DISP_E_BADVARTYPE, {}},
};

TEST(ChangeTypeTest, Conversions) {
  for (const ConversionRow& row : kConversions) {
    SCOPED_TRACE(row.name);
    // A starting value that no row produces shows whether changeType wrote to out: it must be
    // replaced on success and kept on failure.
    Variant out(u"untouched");
    EXPECT_EQ(changeType(row.in, row.vt, &out), row.expected);
    if (SUCCEEDED(row.expected)) {
      // The kind is compared apart from the value, so that a result of the wrong kind is reported
      // as such.
      EXPECT_EQ(out.vt(), row.vt);
      EXPECT_EQ(out, row.out);
    } else {
      EXPECT_EQ(out, Variant(u"untouched"));
    }
  }
}

TEST(ChangeTypeTest, ConvertsInPlace) {
  Variant value(u" 12 ");
  // Input and output are one Variant here. The text must be read in full before the result
  // replaces it, which holds because changeType converts into a local and moves that over at the
  // end.
  ASSERT_EQ(changeType(value, VT_I4, &value), S_OK);
  EXPECT_EQ(value, Variant(std::int32_t{12}));
}

// swapText hands a text over without a copy: the Variant's text comes back.
TEST(VariantTest, SwapTextTradesTheTextHeldForTheOneGiven) {
  // before is what the Variant holds, given is the text swapped in, and givenBack is what the
  // caller's string must hold afterwards: the old text, or an empty one when no text was held.
  struct Row {
    const char* name;
    Variant before;
    std::u16string given;
    std::u16string givenBack;
  };
  const Row rows[] = {
      {"text for text", Variant(u"earlier value"), u"合同", u"earlier value"},
      {"text for nothing", Variant(), u"合同", u""},
      {"text for a number", Variant(std::int32_t{7}), u"x", u""},
      {"empty text", Variant(u"a"), u"", u"a"},
  };
  for (const Row& row : rows) {
    // Copies are swapped, since the rows are const and are compared against afterwards.
    Variant v = row.before;
    std::u16string text = row.given;
    v.swapText(&text);
    // Whatever was held, the result is a text, even an empty one. The kind is asserted first
    // because bstr() is read next.
    ASSERT_EQ(v.vt(), VT_BSTR) << row.name;
    EXPECT_EQ(v.bstr(), row.given) << row.name;
    EXPECT_EQ(text, row.givenBack) << row.name;
  }
}

// Replacing a value has to drop the old one, whatever its kind, and leave nothing of it behind.
// Each of the nine values is therefore overwritten by each of the nine, an equal one included,
// which makes 81 pairs for assign, and then by both booleans for setBoolean.
TEST(VariantTest, AssignAndSetBooleanMakeTheValueGivenWhateverWasHeld) {
  const Variant kinds[] = {Variant(),
                           Variant::null(),
                           Variant(std::int32_t{7}),
                           Variant(2.5),
                           Variant::boolean(true),
                           Variant::boolean(false),
                           Variant(u"a longer text than fits inline, 合同"),
                           Variant(u"x"),
                           Variant(static_cast<IUnknown*>(nullptr))};
  for (const Variant& before : kinds) {
    for (const Variant& given : kinds) {
      // A fresh copy for each pair, so one assignment cannot influence the next.
      Variant v = before;
      v.assign(given);
      EXPECT_EQ(v, given);
      // The object kind appears in the list as a null IUnknown, so holdsObject has to go by the
      // kind and not by the pointer.
      EXPECT_EQ(v.holdsObject(), given.vt() == VT_UNKNOWN);
    }
    for (const bool value : {true, false}) {
      Variant v = before;
      v.setBoolean(value);
      EXPECT_EQ(v, Variant::boolean(value));
    }
  }
}

// The null check comes before the kind check and the conversion, so nothing is computed for a
// result that has no place to go.
TEST(ChangeTypeTest, NullOutIsRefused) {
  EXPECT_EQ(changeType(Variant(), VT_I4, nullptr), E_POINTER);
}

TEST(ChangeTypeTest, ObjectsConvertThroughQueryInterface) {
  const IID kEvents{0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // An empty handler is enough, as no event is raised; the sink serves as an object that answers
  // both IDispatch and IUnknown.
  ComPtr<IDispatch> object = makeEventSink(kEvents, [](DISPID, std::span<const Variant>) {});
  ASSERT_TRUE(object);

  Variant asUnknown;
  ASSERT_EQ(changeType(Variant(object.get()), VT_UNKNOWN, &asUnknown), S_OK);
  // COM requires a query for IUnknown to give the same pointer each time, so the identity fetched
  // here can be compared with the converted one.
  ComPtr<IUnknown> identity;
  ASSERT_EQ(object.as(&identity), S_OK);
  EXPECT_EQ(asUnknown.unknown(), identity.get());

  Variant asDispatch;
  ASSERT_EQ(changeType(asUnknown, VT_DISPATCH, &asDispatch), S_OK);
  // Querying the identity for IDispatch leads back to the pointer the test began with.
  EXPECT_EQ(asDispatch.dispatch(), object.get());
  // An object does not convert to a number. Input and output are the same Variant again, this time
  // on the failing path.
  EXPECT_EQ(changeType(asDispatch, VT_I4, &asDispatch), DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace pavex::automation
