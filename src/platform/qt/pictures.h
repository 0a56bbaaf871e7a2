// The pictures of the windows, drawn by code: the form's icon and the
// images (the model holds no picture data, only where an image stands).
#pragma once

#include <QIcon>
#include <QPainter>
#include <QRect>

namespace pavex::ui::qt {

// The icon of a form that has one: a magnifying glass over a page.
QIcon FormIcon();

// An image: a shaded ball filling RECT, coloured by KIND (the image's place
// among the images of its form), so that two images are told apart.
void PaintImage(QPainter& painter, const QRect& rect, int kind);

}  // namespace pavex::ui::qt
