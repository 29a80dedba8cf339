/*
 * Fixes the settings every painter here starts with, and turns a colour and a width into a pen.
 */
#include "platform/surface/Painter.h"

#include "platform/surface/Pictures.h"

namespace platform {

ExactPainter::ExactPainter(QImage* img) : QPainter(img) {
    setRenderHint(QPainter::Antialiasing, false);
    setRenderHint(QPainter::TextAntialiasing, false);
    setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source replaces a pixel without blending; text drawing switches back to SourceOver
    // afterwards.
    setCompositionMode(QPainter::CompositionMode_Source);
}

QPen MakePen(Colour c, int width) {
    QPen pen(QColor(ToQRgb(c)));
    pen.setWidth(width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace platform
