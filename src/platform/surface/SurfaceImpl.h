#pragma once
// The toolkit side of a surface; included only by the platform's own sources.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRgb>

#include "platform/surface/Fonts.h"
#include "platform/surface/Pictures.h"
#include "platform/surface/Surface.h"

namespace platform {

struct Glyphs;  // the readout characters of one font (Glyphs.cpp)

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

// Copies the `source` part of an image to `at` on a painter, in bands of a few dozen rows: the
// painter splits a copy of more rows over the toolkit's thread pool, whose threads then stay
// for the whole run, for a copy that one thread does in a moment.
void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& source);

}  // namespace platform
