// How many columns of a terminal a text takes, so that tables of Chinese and
// Latin text line up.
#pragma once

#include <string>
#include <string_view>

namespace pavex::host {

// The display width of UTF-8 text: 2 for each East Asian wide or fullwidth
// character (Han, kana, Hangul, fullwidth punctuation such as "（"), 0 for
// combining marks, format characters and the Hangul vowel and final jamo,
// 1 for everything else (ambiguous-width characters included, as a terminal
// outside an East Asian locale shows them). An ill-formed sequence counts 1,
// as the one replacement character a terminal shows for it.
int DisplayWidth(std::string_view utf8);

// Alignment of a text in a column of a given width.
enum class Align { kLeft, kRight };

// TEXT padded with blanks to WIDTH display columns; unchanged when it is as
// wide or wider.
std::string Padded(std::string_view utf8, int width, Align align = Align::kLeft);

}  // namespace pavex::host
