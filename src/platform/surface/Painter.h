#pragma once
// The painter as every drawing with it is set up: nothing smoothed, and the pen's and the
// brush's colours written as they are.
#include <QImage>
#include <QPainter>
#include <QPen>

#include "platform/Colour.h"

namespace platform {

// Painter on the image with every kind of smoothing off.
class ExactPainter : public QPainter {
public:
    explicit ExactPainter(QImage* img);
};

// The pen of a line `width` pixels wide: round ends and joins where it is wider than one pixel.
QPen MakePen(Colour c, int width);

}  // namespace platform
