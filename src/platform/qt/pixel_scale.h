// Twips on the model's side, pixels on the screen's: 1440 twips an inch at
// the screen's logical DPI.
#pragma once

#include <QRect>

#include "pavex/ui/control.h"

namespace pavex::ui::qt {

class PixelScale {
 public:
  // The primary screen's logical DPI (96 when there is no screen).
  static PixelScale ofPrimaryScreen();
  PixelScale(double dpiX, double dpiY) : perTwipX_(dpiX / 1440), perTwipY_(dpiY / 1440) {}

  // Each to the nearest pixel.
  int x(double twips) const;
  int y(double twips) const;
  // Left, top, width and height each to the nearest pixel, so that a
  // control's pixel size depends on its twips size alone.
  QRect rect(const Rect& twips) const;
  double twipsX(int pixels) const { return pixels / perTwipX_; }
  double twipsY(int pixels) const { return pixels / perTwipY_; }

 private:
  double perTwipX_, perTwipY_;
};

}  // namespace pavex::ui::qt
