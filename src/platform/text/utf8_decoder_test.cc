#include "utf8_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/decoded_by_icu.h"

namespace pavex::text::internal {
namespace {

struct NamedDecoder {
  const char* name;
  Decoder decoder;
};

void PrintTo(const NamedDecoder& decoder, std::ostream* out) { *out << decoder.name; }

class Utf8Decoder : public testing::TestWithParam<NamedDecoder> {
 protected:
  void SetUp() override {
    if (GetParam().decoder == nullptr) GTEST_SKIP() << "no vector decoder on this machine";
  }

  // The decoder's text of BYTES, read from a heap block of exactly their
  // size (so that a read past them is caught under the address sanitizer),
  // written into room of exactly what the contract asks for, with marks
  // after it that must stay.
  std::u16string decoded(const std::string& bytes, AtNul atNul) {
    const std::vector<char> input(bytes.begin(), bytes.end());
    std::vector<char16_t> out(bytes.size() + kDecodeSlack + 4, u'\xABCD');
    const std::size_t units = GetParam().decoder(input.data(), input.size(), out.data(), atNul);
    EXPECT_LE(units, bytes.size());
    for (std::size_t i = bytes.size() + kDecodeSlack; i < out.size(); ++i) {
      EXPECT_EQ(out[i], u'\xABCD') << "written past its room at " << i;
    }
    return std::u16string(out.data(), std::min(units, out.size()));
  }

  void expectAsIcu(const std::string& bytes) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(decoded(bytes, AtNul::kDecode), DecodedByIcu(bytes));
    EXPECT_EQ(decoded(bytes, AtNul::kStop), DecodedByIcu(bytes.substr(0, bytes.find('\0'))));
  }
};

// Sequences of every kind the decoders tell apart: one each in the middle
// of text of every offset and length, so that each meets the start, the
// end, the steps and the blocks and chunks the decoders read at every place.
TEST_P(Utf8Decoder, DecodesEachKindOfSequenceAtEveryOffsetAsIcuDoes) {
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"ascii", "x"},
      {"blank", " "},
      {"two bytes", "\xC3\xA9"},
      {"three bytes", "\xE4\xB8\xAD"},
      {"four bytes", "\xF0\x9F\x98\x80"},
      {"lowest three bytes", "\xE0\xA0\x80"},
      {"last before surrogates", "\xED\x9F\xBF"},
      {"hangul", "\xED\x95\x9C"},
      {"overlong three bytes", "\xE0\x80\xAF"},
      {"overlong E0 9F", "\xE0\x9F\xBF"},
      {"overlong two bytes", "\xC0\xAF"},
      {"overlong C1", "\xC1\xBF"},
      {"surrogate", "\xED\xA0\x80"},
      {"low surrogate", "\xED\xBF\xBF"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead F5", "\xF5\x80\x80\x80"},
      {"byte FF", "\xFF"},
      {"stray continuation", "\x80"},
      {"two stray continuations", "\xBF\x80"},
      {"three-byte lead alone", "\xE4"},
      {"three bytes cut after two", "\xE4\xB8"},
      {"two-byte lead then ascii", "\xC3x"},
      {"three-byte lead then lead", "\xE4\xE4\xB8\xAD"},
      {"three bytes and a continuation too many", "\xE4\xB8\xAD\x80"},
      {"four bytes cut after three", "\xF0\x9F\x98"},
      {"nul", std::string("a\0b", 3)},
      {"nul after chinese", std::string("\xE4\xB8\xAD\0\xE4\xB8\xAD", 7)},
  };
  const std::string fillers[] = {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN",
                                 "项目采购会议报告客户北京上海财务审批设备维修",
                                 "alpha 项目 beta 采购会议 zone 报告 No.5 北京上海 x é ü"};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& piece : fillers) {
      const std::string filler = piece + piece;
      for (std::size_t before = 0; before <= 70; ++before) {
        // Texts of every length up to past two blocks of 32 bytes (the
        // short texts read at once in registers), with the sequence at
        // every place in them: across the pieces of fewer than 4, 8 and 16
        // bytes a short text is read in, at the end of a block, cut off
        // there; and longer texts of several chunks.
        for (std::size_t after :
             {0, 1, 2, 3, 4, 5, 7, 8, 11, 12, 13, 15, 16, 17, 31, 32, 33, 40, 90}) {
          // Fillers cut anywhere, even inside a character: more ill-formed
          // text around the sequence.
          expectAsIcu(filler.substr(0, before) + row.bytes + filler.substr(before, after));
        }
      }
    }
  }
}

TEST_P(Utf8Decoder, DecodesAnyBytesAsIcuDoes) {
  // Bytes drawn mostly from lead and continuation ranges, with runs of
  // ASCII and of whole Chinese characters between them, in texts up to
  // several blocks long.
  std::mt19937 random(11);
  const unsigned char pool[] = {'a',  ' ',  0,    0x80, 0x8F, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                0xDF, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int sample = 0; sample < 20000; ++sample) {
    std::string bytes;
    const std::size_t pieces = random() % 24;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      switch (random() % 4) {
        case 0:
          bytes += static_cast<char>(pool[random() % sizeof pool]);
          break;
        case 1:
          bytes += std::string(random() % 20, static_cast<char>('a' + random() % 26));
          break;
        case 2:
          bytes += "\xE8\xB4\xA2";
          break;
        default:
          bytes += random() % 2 ? "\xD0\x96" : "\xF0\xA0\x80\x80";
          break;
      }
    }
    expectAsIcu(bytes);
    if (HasFailure()) return;
  }
}

TEST_P(Utf8Decoder, StopsAtTheFirstNulOnlyWhenAsked) {
  const char bytes[] = "alpha 项目\0beta\0";
  const char16_t units[] = u"alpha 项目\0beta\0";
  const std::string text(bytes, sizeof bytes - 1);
  EXPECT_EQ(decoded(text, AtNul::kStop), u"alpha 项目");
  EXPECT_EQ(decoded(text, AtNul::kDecode), std::u16string(units, std::size(units) - 1));
  EXPECT_EQ(decoded(std::string(40, '\0'), AtNul::kStop), u"");
  EXPECT_EQ(decoded(std::string(40, 'a') + '\0', AtNul::kStop), std::u16string(40, u'a'));
}

INSTANTIATE_TEST_SUITE_P(Decoders, Utf8Decoder,
                         testing::Values(NamedDecoder{"scalar", decodeScalar},
                                         NamedDecoder{"vector", vectorDecoder()}),
                         [](const testing::TestParamInfo<NamedDecoder>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace pavex::text::internal
