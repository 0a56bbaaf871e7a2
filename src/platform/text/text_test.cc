/*
 * Holds the text library's conversions, prefix lengths, upper casing and rounding to tables of
 * expected results, and its UTF-8 decoder to ICU's on pseudo-random bytes. The cases share no
 * state and can run in any order. Those on narrow text take the process's locale as they find it,
 * and expect one whose codeset counts as UTF-8 or ASCII.
 */
#include "pavex/text/text.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/decoded_by_icu.h"

namespace pavex::text {
namespace {

TEST(Text, Utf8RoundTripKeepsChineseAndAstralCharacters) {
  const std::string samples[] = {"", "plain", "合同管理", "a\xF0\x9F\x98\x80z", "x'y\\z"};
  for (const auto& s : samples) {
    EXPECT_EQ(toUtf8(fromUtf8(s)), s) << s;
  }
  EXPECT_EQ(fromUtf8("合同"), u"合同");
}

TEST(Text, ConversionIntoABufferReplacesWhatItHeld) {
  std::u16string buffer = u"a much longer earlier value";
  fromUtf8("合同\xF0\x9F\x98\x80", &buffer);
  EXPECT_EQ(buffer, u"合同\U0001F600");
  fromNarrow("", &buffer);
  EXPECT_EQ(buffer, u"");
  fromNarrow("x\xFFy", &buffer);
  EXPECT_EQ(buffer, u"x\uFFFDy");
}

TEST(Text, IllFormedUtf8BecomesReplacementCharacter) {
  // The literal is split because b is a hexadecimal digit and would be read as part of the \xFF
  // escape.
  EXPECT_EQ(fromUtf8("a\xFF"
                     "b"),
            u"a\uFFFDb");
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Text, Utf8DecodingAgreesWithIcuOnAnyBytes) {
  // Bytes drawn mostly from lead and continuation ranges, so that well- and
  // ill-formed sequences of every length come up.
  std::mt19937 random(7);
  const unsigned char pool[] = {'a',  ' ',  0x80, 0x8F, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                0xDF, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int sample = 0; sample < 20000; ++sample) {
    std::string bytes(random() % 9, '\0');
    for (char& c : bytes) c = static_cast<char>(pool[random() % sizeof pool]);
    // The generator's seed is fixed, so a failing sample number names the same bytes on every run.
    ASSERT_EQ(fromUtf8(bytes), DecodedByIcu(bytes)) << sample;
  }
  // Longer texts, mostly ASCII, so that runs of eight ASCII bytes and more
  // meet every other kind of byte at every offset.
  for (int sample = 0; sample < 20000; ++sample) {
    std::string bytes(random() % 40, '\0');
    for (char& c : bytes) {
      // Three bytes in four are lower-case letters; the fourth comes from the pool.
      c = static_cast<char>(random() % 4 ? 'a' + random() % 26 : pool[random() % sizeof pool]);
    }
    ASSERT_EQ(fromUtf8(bytes), DecodedByIcu(bytes)) << sample;
  }
}

TEST(Text, SpanWithoutNulOrSurrogateStopsAtTheFirstOfThem) {
  const char16_t stops[] = {u'\0', u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'};
  // 0xD7FF and 0xE000 lie just outside the surrogate range, 0x0100 has a zero low byte without
  // being NUL, and 0xF800 has every bit of 0xD800 set.
  const char16_t others[] = {u'a', u'\xD7FF', u'\xE000', u'\xFFFF', u'\x0100', u'\xF800'};
  for (std::size_t at = 0; at < 40; ++at) {
    for (const char16_t other : others) {
      const std::u16string plain(at, other);
      EXPECT_EQ(utf16SpanWithoutNulOrSurrogate(plain), at);
      for (const char16_t stop : stops) {
        // The NULs after the stop are stops too, so the result must be the first one's index, not
        // a later one's.
        const std::u16string text = plain + stop + std::u16string(17, u'\0');
        EXPECT_EQ(utf16SpanWithoutNulOrSurrogate(text), at) << at << " " << int(stop);
      }
    }
  }
}

TEST(Text, PrefixesOfCharactersNeverSplitOne) {
  struct Row {
    std::u16string text;
    std::size_t count;
    std::size_t units;  // of UTF-16
    std::size_t bytes;  // of UTF-8
  };
  // In the fourth row two Chinese characters take one unit and three bytes each, giving 2 and 6;
  // in the fifth, one character outside the basic plane takes a surrogate pair and four bytes,
  // giving 2 and 4.
  const Row rows[] = {
      {u"", 3, 0, 0},
      {u"abc", 2, 2, 2},
      {u"abc", 5, 3, 3},
      {u"合同a", 2, 2, 6},
      {u"\U00020000\U00020001x", 1, 2, 4},
      {u"\U00020000\U00020001x", 2, 4, 8},
      {u"a\U00020000", 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(toUtf8(row.text) + " " + std::to_string(row.count));
    EXPECT_EQ(utf16PrefixLength(row.text, row.count), row.units);
    EXPECT_EQ(utf8PrefixLength(toUtf8(row.text), row.count), row.bytes);
  }
  // A lone high half counts as a character of its own.
  const char16_t loneHighHalf[] = {0xD800, u'a', 0};
  // The closing 0 ends the array for the conversion to a string view. The letter is not a low
  // half, so it starts the second character and the first ends at 1.
  EXPECT_EQ(utf16PrefixLength(loneHighHalf, 1), 1u);
}

TEST(Text, UpperCaseIsSimpleMappingIndependentOfLocale) {
  struct Row {
    std::u16string in, out;
  } rows[] = {
      {u"contract", u"CONTRACT"},
      {u"o'neil", u"O'NEIL"},
      {u"straße", u"STRAßE"},  // no ß -> SS
      {u"ǆ", u"Ǆ"},
      {u"合同abc", u"合同ABC"},
      {u"äöü", u"ÄÖÜ"},
      {u"\U00010428", u"\U00010400"},  // Deseret, outside the basic plane
  };
  for (const auto& row : rows) EXPECT_EQ(toUpper(row.in), row.out);
}

TEST(Text, RoundsHalvesToEven) {
  struct Row {
    double in;
    std::int64_t out;
  } rows[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},
              {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-0.6, -1}};
  // Rounding halves away from zero would give 1, 3 and -3 for 0.5, 2.5 and -2.5, where 0, 2 and -2
  // are expected.
  for (const auto& row : rows) EXPECT_EQ(roundHalfEven(row.in), row.out) << row.in;
}

TEST(Text, NarrowTextIsUtf8UnderTheDefaultLocale) {
  // An assertion, since the comparisons below presume that no iconv conversion runs.
  ASSERT_TRUE(narrowIsUtf8());
  EXPECT_EQ(toNarrow(u"检索"), "检索");
  EXPECT_EQ(fromNarrow("检索"), u"检索");
}

}  // namespace
}  // namespace pavex::text
