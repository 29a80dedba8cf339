#include "platform/surface/SurfaceImpl.h"

#include "platform/surface/Glyphs.h"
#include "platform/surface/Raster.h"

namespace platform {

void Surface::Impl::MakePixels() {
    image_ = FreshImage(blankSize_, blankColour_);
    blank_ = false;
}

void Surface::Impl::MakeBlank(QSize size, QRgb colour) {
    image_ = QImage();
    blank_ = true;
    blankSize_ = size;
    blankColour_ = colour;
}

void Surface::Impl::Resize(QSize size, QRgb back) {
    if (blank_ && blankColour_ == back) {
        blankSize_ = size;  // still all the one colour
        return;
    }
    QImage fresh = FreshImage(size, back);
    CopyRows(Pixels(), fresh);
    image_ = fresh;
}

// The window surface is filled at every paint, and only where the paint shows it: pixels it
// already has are kept and filled in place. Making them anew cost a fresh block of memory at
// every paint, and filling all of them cost a 1.9 MB write for a status line's few pixels.
void Surface::Impl::Fill(const PixelRect& part, QRgb colour) {
    if (blank_ && (part == WholeOf(blankSize_) || blankColour_ == colour)) {
        blankColour_ = colour;
    } else {
        FillPixels(Pixels(), part, colour);
    }
}

// A surface with pixels keeps them and is filled in place: the readout box is cleared on every
// step of a flight, and making its pixels anew each time costs more than the fill.
void Surface::Impl::Clear(QRgb back) {
    if (blank_ && !hasPicture_) {
        blankColour_ = back;
        return;
    }
    QImage& img = Pixels();
    FillPixels(img, WholeOf(img.size()), back);
    if (hasPicture_) picture_.PaintOnto(img);
}

void Surface::Impl::Load(const QImage& image) {
    image_ = image;
    blank_ = false;
    picture_.Take(image);
    hasPicture_ = true;
}

Picture Surface::Impl::Snapshot() const {
    if (!blank_) return ToPicture(image_);
    Picture pic;
    pic.width = blankSize_.width();
    pic.height = blankSize_.height();
    pic.pixels.assign(static_cast<size_t>(pic.width) * pic.height, FromQRgb(blankColour_));
    return pic;
}

// The playfield keeps its landscape as its picture at every New Game, to be brought back only
// when the game is ended from the menu. Kept as runs, it costs a read of the image and a few
// kilobytes, where a copy wrote a second 1.46 MB image (in the real window, 100-128 us of CPU
// for the copy, 65-71 us for the runs: medians of four alternating rounds of 30 New Games).
void Surface::Impl::KeepAsPicture() {
    picture_.Take(Pixels());
    hasPicture_ = true;
}

void Surface::Impl::DropPicture() {
    hasPicture_ = false;  // the runs' storage stays, for the next picture
}

void Surface::Impl::SetFont(const QFont& font) {
    font_ = font;
    glyphs_ = &GlyphsOf(font_);
    fontAscent_ = AscentOf(*glyphs_);
    fontHeight_ = HeightOf(*glyphs_);
}

}  // namespace platform
