/*
 * Draws the form icon and the image balls with QPainter, so no picture files are loaded.
 */
#include "pictures.h"

#include <QPixmap>
#include <QRadialGradient>
#include <array>

namespace pavex::ui::qt {

QIcon FormIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(250, 250, 245));
  // With a pen one pixel wide, the half-pixel offsets put the outline on whole pixels.
  p.drawRect(QRectF(3.5, 2.5, 18, 24));
  p.setPen(QPen(QColor(150, 150, 150), 1));
  for (int y = 7; y <= 19; y += 4) p.drawLine(QPointF(7, y), QPointF(18, y));
  p.setPen(QPen(QColor(40, 70, 140), 3, Qt::SolidLine, Qt::RoundCap));
  // The lens is partly transparent, so the page's lines show through it.
  p.setBrush(QColor(170, 200, 240, 170));
  p.drawEllipse(QRectF(12, 12, 12, 12));
  p.drawLine(QPointF(22.5, 22.5), QPointF(29, 29));
  p.end();
  return QIcon(pixmap);
}

// Leaves its pen, brush and antialiasing set on PAINTER; a caller that draws on must allow for
// that.
void PaintImage(QPainter& painter, const QRect& rect, int kind) {
  static constexpr std::array<QRgb, 3> kColours = {qRgb(40, 100, 200), qRgb(230, 120, 30),
                                                   qRgb(60, 160, 80)};
  // The colours repeat after three: kinds 1 and 4 both give index 1.
  const QColor colour = QColor::fromRgb(kColours[static_cast<std::size_t>(kind) % kColours.size()]);
  const QRectF ball = QRectF(rect).adjusted(2, 2, -2, -2);
  // The light's centre sits up and left of the ball's middle, which makes it look round.
  QRadialGradient shade(ball.center() - QPointF(ball.width() / 5, ball.height() / 5),
                        ball.width() / 1.6);
  shade.setColorAt(0, colour.lighter(170));
  shade.setColorAt(1, colour.darker(130));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(160), 1));
  painter.setBrush(shade);
  painter.drawEllipse(ball);
}

}  // namespace pavex::ui::qt
