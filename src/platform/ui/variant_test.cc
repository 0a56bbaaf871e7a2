/*
 * Runs Variant through its conversions to number and text and its kind and equality queries. The
 * conversion tests are tables of inputs with the exact result expected, and no state passes
 * between tests.
 */
#include "pavex/ui/variant.h"

#include <gtest/gtest.h>

namespace pavex::ui {
namespace {

// Reading stops at the first character that cannot continue the number, and needs at least one
// digit. In 2e the exponent is dropped for want of digits, which leaves 2.
TEST(Variant, ToNumberReadsTheLeadingNumber) {
  struct Row {
    const char* name;
    Variant in;
    double out;
  } rows[] = {
      {"empty", Variant(), 0},
      {"number", Variant(2.5), 2.5},
      {"int32", Variant(std::int32_t{-7}), -7},
      {"plain text", Variant(u"42"), 42},
      {"blanks around", Variant(u" 7 "), 7},
      {"tab before", Variant(u"\t12"), 12},
      {"no number", Variant(u"abc"), 0},
      {"empty text", Variant(u""), 0},
      {"trailing junk", Variant(u"12abc"), 12},
      {"sign and fraction", Variant(u"-3.25"), -3.25},
      {"plus sign", Variant(u"+8"), 8},
      {"fraction only", Variant(u".5"), 0.5},
      {"trailing point", Variant(u"5."), 5},
      {"exponent", Variant(u"1.5e3"), 1500},
      {"exponent without digits", Variant(u"2e"), 2},
      {"sign alone", Variant(u"-"), 0},
      {"point alone", Variant(u"."), 0},
      {"second number ignored", Variant(u"1 2"), 1},
      {"full-width digits are no number", Variant(u"１２"), 0},
  };
  for (const auto& row : rows) EXPECT_EQ(row.in.toNumber(), row.out) << row.name;
}

// Minus zero becomes 0 because toText replaces a value equal to zero, and text comes back with its
// blanks kept.
TEST(Variant, ToTextGivesTheShortestDecimalForm) {
  struct Row {
    Variant in;
    std::u16string out;
  } rows[] = {
      {Variant(), u""},
      {Variant(3.0), u"3"},
      {Variant(2.5), u"2.5"},
      {Variant(-0.0), u"0"},
      {Variant(-12.0), u"-12"},
      {Variant(0.1), u"0.1"},
      {Variant(u"合同"), u"合同"},
      {Variant(u" 7 "), u" 7 "},
  };
  for (const auto& row : rows) EXPECT_EQ(row.in.toText(), row.out);
}

// Blank means empty or holding text of no length: a single space and the number 0 both count as
// content.
TEST(Variant, KindsAndBlankness) {
  EXPECT_TRUE(Variant().isEmpty());
  EXPECT_TRUE(Variant().isBlank());
  EXPECT_TRUE(Variant(u"").isBlank());
  EXPECT_FALSE(Variant(u" ").isBlank());
  EXPECT_FALSE(Variant(0.0).isBlank());
  EXPECT_TRUE(Variant(1).isNumber());
  EXPECT_TRUE(Variant(u"x").isText());
  // A number and its text are different values.
  EXPECT_NE(Variant(3), Variant(u"3"));
  EXPECT_EQ(Variant(3), Variant(3.0));
}

}  // namespace
}  // namespace pavex::ui
