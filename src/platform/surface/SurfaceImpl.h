#pragma once
// The toolkit side of a surface; included only by the platform's own sources.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <cstdint>
#include <vector>

#include "platform/surface/Surface.h"

namespace platform {

// The pixels one small shape covers, as runs of a row relative to the point it is drawn at:
// the toolkit's painter draws the shape once into a scratch image, and from then on the same
// pixels are written straight into any image, at any whole-pixel place, with no painter.
struct Stamp {
    struct Run {
        int dy, x0, x1;  // x0..x1 inclusive
    };
    std::vector<Run> runs;
    PixelRect bounds;  // relative, inclusive; empty (right < left) for a shape of no pixels

    // Writes `colour` to every pixel of the shape at (x, y) that lies in the image.
    void Draw(QImage& image, int x, int y, QRgb colour) const;
};

struct Glyphs;  // the readout characters of one font, drawn once (Surface.cpp)

struct Surface::Impl {
    // The persistent image, 32-bit with the alpha byte fixed at 255. A cleared surface with no
    // background picture is all one colour and holds no pixels (`blank`): a playfield waiting
    // for its first game needs 1.4 MB less. Pixels() makes them at the first drawing call.
    QImage& Pixels() {
        if (blank) {
            image = QImage(blankSize, QImage::Format_RGB32);
            image.fill(blankColour);
            blank = false;
        }
        return image;
    }
    QSize Size() const { return blank ? blankSize : image.size(); }
    void MakeBlank(QSize size, QRgb colour) {
        image = QImage();
        blank = true;
        blankSize = size;
        blankColour = colour;
    }

    QImage image;  // null while blank
    bool blank = false;
    QSize blankSize;
    QRgb blankColour = 0;
    QImage picture;  // the background picture, when hasPicture
    bool hasPicture = false;
    QFont font;
    int fontAscent = 0;  // of `font`, kept so that Print measures nothing
    int fontHeight = 0;
    Glyphs* glyphs = nullptr;  // of `font`
};

inline QRgb ToQRgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}
inline Colour FromQRgb(QRgb q) {
    return RGB(qRed(q), qGreen(q), qBlue(q));
}

// Copies the `source` part of an image to `at` on a painter, in bands of a few dozen rows: the
// painter splits a copy of more rows over the toolkit's thread pool, whose threads then stay
// for the whole run, for a copy that one thread does in a moment.
void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& source);

// A toolkit image as a plain picture, pixel for pixel.
Picture ToPicture(const QImage& image);
// A plain picture as a toolkit image (32-bit, alpha byte 255), pixel for pixel.
QImage ToQImage(const Picture& picture);

// The font closest to the wished-for one that this machine has, at the wished-for point size.
QFont ToQFont(const Font& f);

}  // namespace platform
