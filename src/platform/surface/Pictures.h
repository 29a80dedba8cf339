#pragma once
// Plain colours and pictures as the toolkit's, and back, pixel for pixel. The icon tool is
// built with this file too, so that the icon files and the running window's icon come from
// the same conversion and cannot differ.
#include <QImage>
#include <QRgb>

#include "platform/Colour.h"
#include "platform/Picture.h"

namespace platform {

inline QRgb ToQRgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}
inline Colour FromQRgb(QRgb q) {
    return RGB(qRed(q), qGreen(q), qBlue(q));
}

// A toolkit image as a plain picture, pixel for pixel.
Picture ToPicture(const QImage& image);
// A plain picture as a toolkit image (32-bit, alpha byte 255), pixel for pixel.
QImage ToQImage(const Picture& picture);
// A shaped picture as a toolkit image: 32-bit ARGB, not premultiplied. An opaque pixel is its
// colour at full alpha, a transparent one is all zero whatever colour the picture holds there.
QImage ToQImage(const ShapedPicture& shaped);

}  // namespace platform
