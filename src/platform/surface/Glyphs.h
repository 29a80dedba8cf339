#pragma once
// The readout's characters kept as stamps, so that a line of digits is written without a
// painter. Only the surface's own sources see this.
#include <QFont>
#include <QImage>
#include <QRgb>
#include <string>

#include "platform/surface/PixelRect.h"

namespace platform {

struct Glyphs;

// The kept characters of `font`, made at its first use and kept for the run.
Glyphs& GlyphsOf(const QFont& font);
// The font's ascent and line height in pixels, measured once.
int AscentOf(const Glyphs& glyphs);
int HeightOf(const Glyphs& glyphs);

// Every character of `text` is one the readout shows: digits, minus, comma and space.
bool IsReadoutText(const std::string& text);

// Writes a line of readout characters from their stamps, and says so; or writes nothing and
// says no, where the stamps would not give the painter's pixels: a character over anything but
// the plain background, or two characters whose edges meet in one pixel. `touched` holds every
// pixel written.
bool PrintFromStamps(QImage& image, Glyphs& glyphs, const std::string& text, int x, int y,
                     QRgb back, QRgb fore, PixelRect& touched);

}  // namespace platform
