/*
 * Turns a cursor into text so that pointers can be compared as strings. A cursor with a pixmap is
 * read by alpha and colour, any other from its bitmap and mask.
 */
#include "support/PointerImage.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

namespace testing_support {

std::string PointerImage(const QCursor& cursor) {
    std::string out;
    const QPixmap picture = cursor.pixmap();
    if (!picture.isNull()) {
        const QImage img = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // Alpha comes first: a fully transparent pixel with zero colour bits would
                // otherwise count as black.
                if (qAlpha(p) == 0) {
                    out += '.';
                } else if ((p & 0xFFFFFF) == 0) {
                    out += 'B';
                } else if ((p & 0xFFFFFF) == 0xFFFFFF) {
                    out += 'W';
                } else {
                    out += 'o';
                }
            }
            out += '\n';
        }
        return out;
    }
    // A bitmap's set bits read back as black.
    const QImage bits = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // Set mask bits read back dark too, so a grey below 128 means the pixel paints;
            // elsewhere the bitmap's bit is ignored.
            const bool paints = qGray(mask.pixel(x, y)) < 128;
            const bool black = qGray(bits.pixel(x, y)) < 128;
            out += !paints ? '.' : black ? 'B' : 'W';
        }
        out += '\n';
    }
    return out;
}

}  // namespace testing_support
