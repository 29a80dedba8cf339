#pragma once
// The toolkit side of a surface, for the platform's own sources: its image, the rule by which a
// plain surface holds no pixels, its background picture and its font. Whoever shows a surface
// asks it for its size and has it paint itself; only the surface's own files change it.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRgb>

#include "platform/surface/Fonts.h"
#include "platform/surface/Pictures.h"
#include "platform/surface/RowRuns.h"
#include "platform/surface/Surface.h"

namespace platform {

struct Glyphs;  // the readout characters of one font (Glyphs.cpp)

class Surface::Impl {
public:
    QSize Size() const { return blank_ ? blankSize_ : image_.size(); }
    // Paints the `source` part of the image at `at` on a painter: the blank colour, or the
    // pixels in bands.
    void PaintOnto(QPainter& p, QPoint at, const QRect& source) const;

private:
    // The rest is for the surface's own calls, in this folder, and they change the image only
    // through these methods: nothing but the methods reads the fields.
    friend class Surface;

    // The persistent image, 32-bit with the alpha byte fixed at 255. A cleared surface with no
    // background picture is all one colour and holds no pixels (blank): a playfield waiting
    // for its first game needs 1.4 MB less. Pixels() makes them at the first drawing call.
    QImage& Pixels() {
        if (blank_) MakePixels();
        return image_;
    }
    // The colour of a pixel inside the image.
    QRgb At(int x, int y) const {
        return blank_ ? blankColour_ : reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
    }
    // Row y of the image from column `left` on; null while blank, when every pixel is
    // BlankColour(). Saving and comparing whole rows at once keeps a flight step's two held
    // tank areas (HeldChanges.cpp) at a fraction of a microsecond: pixel by pixel they cost it
    // some 9 us (BM_TankFresh 5.6 us against 0.7 us before the hold).
    const QRgb* RowFrom(int y, int left) const {
        return blank_ ? nullptr : reinterpret_cast<const QRgb*>(image_.constScanLine(y)) + left;
    }
    QRgb BlankColour() const { return blankColour_; }
    // All `colour`, with no pixels.
    void MakeBlank(QSize size, QRgb colour);
    // A new size; what both sizes share is kept, the rest is `back`.
    void Resize(QSize size, QRgb back);
    // `part`, which lies inside the image, all `colour`.
    void Fill(const PixelRect& part, QRgb colour);
    // Back to the background picture over `back`, or all `back` where there is none.
    void Clear(QRgb back);
    // The image and the background picture both become `image`.
    void Load(const QImage& image);
    Picture Snapshot() const;

    // The background picture.
    void KeepAsPicture();  // picture := the image
    void DropPicture();    // picture := nothing

    // The font Print writes in, measured once when it is set.
    void SetFont(const QFont& font);
    const QFont& TextFont() const { return font_; }
    int FontAscent() const { return fontAscent_; }
    int FontHeight() const { return fontHeight_; }
    Glyphs& ReadoutGlyphs() const { return *glyphs_; }

    void MakePixels();

    QImage image_;  // null while blank
    bool blank_ = false;
    QSize blankSize_;
    QRgb blankColour_ = 0;
    RowRuns picture_;  // the background picture when hasPicture_; kept after, to be reused
    bool hasPicture_ = false;
    QFont font_;
    int fontAscent_ = 0;  // of font_, kept so that Print measures nothing
    int fontHeight_ = 0;
    Glyphs* glyphs_ = nullptr;  // of font_
};

}  // namespace platform
