/*
 * Converts model lengths to pixels with one factor per axis, fixed when the scale is made.
 */
#include "pixel_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace pavex::ui::qt {

PixelScale PixelScale::ofPrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // At 96 DPI a pixel is 15 twips, so 100 twips (6.67) become 7 pixels and 97 (6.47) become 6.
  if (screen == nullptr) return PixelScale(96, 96);
  return PixelScale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

int PixelScale::x(double twips) const { return static_cast<int>(std::lround(twips * perTwipX_)); }
int PixelScale::y(double twips) const { return static_cast<int>(std::lround(twips * perTwipY_)); }

QRect PixelScale::rect(const Rect& twips) const {
  return QRect(x(twips.left), y(twips.top), x(twips.width), y(twips.height));
}

}  // namespace pavex::ui::qt
