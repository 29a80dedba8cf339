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
    if (hasPicture_) CopyRows(picture_, img);
}

void Surface::Impl::Load(const QImage& image) {
    image_ = image;
    blank_ = false;
    picture_ = image.copy();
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

// The playfield drops its picture and keeps a new one at every New Game: the block the last
// picture had is kept and written over, where a fresh one of the same size had its pages
// faulted in anew each time (35 page faults a New Game in the real window, now none).
void Surface::Impl::KeepAsPicture() {
    const QImage& img = Pixels();
    if (picture_.size() == img.size()) {
        CopyRows(img, picture_);
    } else {
        picture_ = img.copy();
    }
    hasPicture_ = true;
}

void Surface::Impl::DropPicture() {
    hasPicture_ = false;  // the pixels stay, for the next picture to be written into
}

void Surface::Impl::SetFont(const QFont& font) {
    font_ = font;
    glyphs_ = &GlyphsOf(font_);
    fontAscent_ = AscentOf(*glyphs_);
    fontHeight_ = HeightOf(*glyphs_);
}

}  // namespace platform
