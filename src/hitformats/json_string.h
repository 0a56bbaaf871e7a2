// Text as a JSON string, for every writer of JSON lines in the command: the
// found values of `pavex search --format jsonl` and of the desktop host's
// export, and the lines of the scripted host.
//
// UTF-8 is written as it is (never as \u escapes); '"', '\' and the
// characters below U+0020 are escaped. The two forms differ only in how
// backspace and form feed are written, each as its readers have always seen
// it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pavex::hitformats {

enum class JsonEscapes {
  kUnicode,  // \u0008 and \u000c, as the found values' lines write them
  kShort,    // \b and \f, as the JSON library's dump() writes them
};

// The letter of the two-character escape of a line feed, a carriage return
// or a tab ('n', 'r', 't'), as JSON and the command's table both write them;
// 0 for any other byte.
constexpr char LineEscapeLetter(unsigned char c) {
  return c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : 0;
}

// Appends TEXT (UTF-8) to *out between double quotes, escaped as ESCAPES
// says. The text is not checked to be UTF-8.
void AppendJsonString(std::string_view text, JsonEscapes escapes, std::string* out);

// The most bytes WriteJsonString writes for a text of UNITS UTF-16 units:
// six for a unit written as \u00XX, and the quotes.
constexpr size_t JsonStringRoom(size_t units) { return units * 6 + 2; }

// Writes TEXT (UTF-16) at OUT as UTF-8 between double quotes, escaped as
// ESCAPES says, in one pass: what AppendJsonString writes for the text made
// UTF-8, an unpaired surrogate as U+FFFD. OUT has room for
// JsonStringRoom(text.size()) bytes; returns the end of what was written.
char* WriteJsonString(std::u16string_view text, JsonEscapes escapes, char* out);

}  // namespace pavex::hitformats
