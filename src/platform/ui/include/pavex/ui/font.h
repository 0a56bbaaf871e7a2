// Fonts of forms and controls.
#pragma once

#include <string>

namespace pavex::ui {

enum class Charset : int { kAnsi = 0, kGb2312 = 134 };

struct Font {
  std::u16string name = u"宋体";
  double sizePoints = 9;
  Charset charset = Charset::kGb2312;
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace pavex::ui
