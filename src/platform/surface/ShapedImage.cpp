/*
 * Builds an icon-ready image by walking the raw scan lines and asking the shape at each pixel
 * whether to write the picture's colour or zero.
 */
#include "platform/surface/ShapedImage.h"

#include <QRgb>

namespace platform {

QImage ToQImage(const ShapedPicture& shaped) {
    const Picture& pic = shaped.picture;
    QImage img(pic.width, pic.height, QImage::Format_ARGB32);
    for (int y = 0; y < pic.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pic.width; ++x) {
            const Colour c = pic.At(x, y);
            line[x] = shaped.OpaqueAt(x, y) ? qRgb(RedOf(c), GreenOf(c), BlueOf(c)) : 0;
        }
    }
    return img;
}

}  // namespace platform
