#include "hitformats/utf8_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pavex::hitformats {
namespace {

// What a writer makes of the ASCII that PLAIN does not leave as it is.
std::string Escape(char16_t unit) {
  char text[8];
  std::snprintf(text, sizeof text, "<%02x>", static_cast<unsigned>(unit));
  return text;
}

char* WriteEscape(char16_t unit, char* at) {
  const std::string text = Escape(unit);
  return std::copy(text.begin(), text.end(), at);
}

// TEXT as UTF-8 a unit at a time: the writer as it was before it took
// blocks of eight.
std::string OneUnitAtATime(std::u16string_view text, PlainAscii plain) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      const bool plainUnit =
          c >= 0x20 && c < plain.end && c != plain.escaped[0] && c != plain.escaped[1];
      out += plainUnit ? std::string(1, static_cast<char>(c)) : Escape(text[i]);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The room the writer's contract asks for TEXT: three bytes a unit, four for
// an escape (as Escape writes it).
size_t RoomFor(std::u16string_view text, PlainAscii plain) {
  size_t room = 0;
  for (const char16_t unit : text) {
    const bool escaped =
        unit < 0x80 && OneUnitAtATime(std::u16string_view(&unit, 1), plain).size() > 1;
    room += escaped ? 4 : kUtf8BytesPerUnit;
  }
  return room;
}

// Writes TEXT into a buffer of exactly ROOM bytes with a guard behind it,
// checking that nothing is written beyond the room.
std::string Written(std::u16string_view text, PlainAscii plain, size_t room) {
  std::string buffer(room + 16, '#');
  const char* end = WriteUtf8(text, buffer.data(), plain, WriteEscape);
  EXPECT_LE(static_cast<size_t>(end - buffer.data()), room);
  EXPECT_EQ(buffer.substr(room), std::string(16, '#'));
  return std::string(static_cast<const char*>(buffer.data()), end);
}

// The two kinds of writers: JSON's (all ASCII from U+0020 on, but the quote
// and the backslash) and the table's (no control character, DEL among them).
constexpr PlainAscii kJson{0x80, {'"', '\\'}};
constexpr PlainAscii kTable{0x7F, {0, 0}};

// Texts three blocks long, the bench's kind among them (Chinese and ASCII
// words), each unit of every class put at every place of them.
TEST(Utf8WriterTest, EveryKindOfUnitAtEveryPlaceOfThreeBlocks) {
  const std::u16string bases[] = {
      u"北京采购合同付款通知审批结算运输管理编号天津武汉档案",
      u"abcdefghijklmnopqrstuvwx",
      u"合同No.5 付款east 武汉审批data",
  };
  const std::u16string units[] = {
      u"\"",     u"\\",         std::u16string(1, u'\0'),
      u"\x01",   u"\n",         u"\x1f",
      u" ",      u"~",          u"\x7f",
      u"\u0080", u"é",          u"\u07ff",
      u"\u0800", u"\ud7ff",     u"\ue000",
      u"\ufffd", u"\uffff",     u"\xD800",
      u"\xDBFF", u"\xDC00",     u"\xDFFF",  // unpaired surrogates
      u"𝄞",      u"\U0010FFFF",             // pairs
  };
  for (const PlainAscii plain : {kJson, kTable}) {
    for (const std::u16string& base : bases) {
      for (const std::u16string& unit : units) {
        for (size_t place = 0; place + unit.size() <= base.size(); ++place) {
          std::u16string text = base;
          text.replace(place, unit.size(), unit);
          const std::string expected = OneUnitAtATime(text, plain);
          ASSERT_EQ(Written(text, plain, RoomFor(text, plain)), expected)
              << "unit " << static_cast<unsigned>(unit[0]) << " at " << place;
        }
      }
    }
  }
}

// Every length up to past five blocks, in the room of three bytes a unit
// that the writer's contract gives, with the text ending on each kind.
TEST(Utf8WriterTest, EveryLengthInItsRoom) {
  const std::u16string text =
      u"合同No.5 付款east 武汉审批data 北京采购合同付款通知审批结算 ISO 运输管理编号天津";
  for (size_t length = 0; length <= text.size(); ++length) {
    const std::u16string_view part = std::u16string_view(text).substr(0, length);
    ASSERT_EQ(Written(part, kJson, part.size() * kUtf8BytesPerUnit), OneUnitAtATime(part, kJson))
        << "length " << length;
  }
}

}  // namespace
}  // namespace pavex::hitformats
