#pragma once
// The toolkit side of a surface; included only by the platform's own sources.
#include <QFont>
#include <QImage>
#include <QRgb>

#include "platform/Surface.h"

namespace platform {

struct Surface::Impl {
    QImage image;    // the persistent image, 32-bit with the alpha byte fixed at 255
    QImage picture;  // the background picture, when hasPicture
    bool hasPicture = false;
    QFont font;
};

inline QRgb ToQRgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}
inline Colour FromQRgb(QRgb q) {
    return RGB(qRed(q), qGreen(q), qBlue(q));
}

// A toolkit image as a plain picture, pixel for pixel.
Picture ToPicture(const QImage& image);

// The font closest to the wished-for one that this machine has, at the wished-for point size.
QFont ToQFont(const Font& f);

}  // namespace platform
