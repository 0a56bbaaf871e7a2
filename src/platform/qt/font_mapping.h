// The model's fonts as Qt fonts.
#pragma once

#include <QFont>

#include "pavex/ui/font.h"

namespace pavex::ui::qt {

// The font's family at its point size. A family the machine lacks (宋体 on
// Linux, as a rule) falls back to the face fontconfig matches for the
// family in the language of the font's character set, monospaced for GB2312
// (so that the drawn text has the widths the model measures: ideographs a
// full em, Latin letters half of one).
QFont ToQFont(const Font& font);

}  // namespace pavex::ui::qt
