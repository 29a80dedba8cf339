#include "platform/surface/Pictures.h"

namespace platform {

Picture ToPicture(const QImage& image) {
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    Picture pic;
    pic.width = rgb.width();
    pic.height = rgb.height();
    pic.pixels.reserve(static_cast<size_t>(pic.width) * pic.height);
    for (int y = 0; y < pic.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < pic.width; ++x) pic.pixels.push_back(FromQRgb(line[x]));
    }
    return pic;
}

// Row by row through the raw scan lines: the icons alone are 90 k pixels at every start, and a
// checked write per pixel costs several times the copy.
QImage ToQImage(const Picture& picture) {
    QImage img(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const Colour* from = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) line[x] = ToQRgb(from[x]);
    }
    return img;
}

QImage ToQImage(const ShapedPicture& shaped) {
    const Picture& pic = shaped.picture;
    QImage img(pic.width, pic.height, QImage::Format_ARGB32);
    for (int y = 0; y < pic.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pic.width; ++x)
            line[x] = shaped.OpaqueAt(x, y) ? ToQRgb(pic.At(x, y)) : 0;
    }
    return img;
}

}  // namespace platform
