#pragma once
// platform/surface holds the drawing surfaces and everything that puts pixels in them: the
// surface's image and the rule by which a plain one holds no pixels (SurfaceImpl), the row work
// every drawing call ends in (Raster), the painter's set-up (Painter), the kept shapes of short
// lines and small discs (Stamps), the wide lines drawn in the painter's steps without it
// (RoundLines), the readout's characters (Glyphs), the font choice (Fonts),
// the flood fill (FloodFill), the copies between surfaces and to the screen (Blits), the
// changes held back and compared (HeldChanges) and the conversions between plain pictures and
// the toolkit's images (Pictures). The game sees this
// header, PixelRect.h and HeldChanges.h, which hold no toolkit type; the rest is the platform's
// own.
//
// A drawing surface with a persistent 24-bit image: the playfield, the readout box, the sprite
// boxes and the window itself.
//
// Coordinates follow the surface's scale (pixels, or twips at 15 to a pixel) and go to the
// nearest pixel. Nothing is ever blended, dithered or smoothed: what is drawn in a colour reads
// back as exactly that colour. The device-context calls (FloodFill, BitBlt) always work in
// pixels, whatever the scale.
#include <memory>
#include <optional>
#include <string>

#include "platform/Colour.h"
#include "platform/Picture.h"
#include "platform/Units.h"
#include "platform/surface/PixelRect.h"

class QWidget;

namespace platform {

enum class FillStyle : std::int16_t { Solid = 0, Transparent = 1 };

struct Font {
    std::string name;      // the wished-for family; a plain sans-serif where it is missing
    double points = 8.25;  // size in points at 96 dots per inch
    bool bold = false;

    static Font Default();  // the toolkit's default font
};

class Surface {
public:
    Surface();
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Drawing state.
    Scale ScaleMode() const { return scale_; }
    void SetScaleMode(Scale s) { scale_ = s; }
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    Colour ForeColor() const { return foreColor_; }
    void SetForeColor(Colour c) { foreColor_ = c; }
    Colour FillColor() const { return fillColor_; }
    void SetFillColor(Colour c) { fillColor_ = c; }
    platform::FillStyle FillStyle() const { return fillStyle_; }
    void SetFillStyle(platform::FillStyle s) { fillStyle_ = s; }
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    Colour BackColor() const { return backColor_; }
    // Sets the background colour and clears the surface to its background.
    void SetBackColor(Colour c);

    // Scale-aware drawing. Lines use the pen of DrawWidth pixels; every line leaves the current
    // point at its end.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, Colour c);
    void LineTo(double x2, double y2);
    void LineTo(double x2, double y2, Colour c);
    // A filled box covering every pixel from one corner to the other, both corners included.
    void FilledBox(double x1, double y1, double x2, double y2);
    void FilledBox(double x1, double y1, double x2, double y2, Colour c);
    // Outline in the colour (pen DrawWidth), inside in FillColor when FillStyle is solid.
    void Circle(double x, double y, double radius);
    void Circle(double x, double y, double radius, Colour c);
    // The exact stored colour, or kNoColour outside the image.
    Colour Point(double x, double y) const;
    // Back to the background picture, or to BackColor where there is none; current point 0, 0.
    void Cls();
    // Writes text at the current point in ForeColor; the current point moves to the next line.
    void Print(const std::string& text);

    // The background picture.
    void SetPictureToImage();  // Picture := Image
    void ClearPicture();       // Picture := nothing

    // Shows the image on screen now instead of at the next repaint.
    void Refresh();

    // Device-context level, in pixels.
    // Paints with FillColor every pixel 4-connected to (x, y) that is not the border colour;
    // nothing when (x, y) has it or lies outside. The bounded form never leaves `bounds`.
    void FloodFill(int x, int y, Colour border);
    void FloodFill(int x, int y, Colour border, PixelRect bounds);
    // Copies w x h pixels from src at (sx, sy) to (x, y), exactly, clipped at both edges.
    void BitBlt(int x, int y, int w, int h, const Surface& src, int sx, int sy);

    // The image itself.
    int ImageWidth() const;
    int ImageHeight() const;
    PixelRect ImageRect() const;         // every pixel of the image
    Colour PixelAt(int x, int y) const;  // kNoColour outside
    Picture Snapshot() const;
    void LoadPicture(const Picture& picture);  // image and background picture := picture

    // Unit conversion in this surface's scale.
    double ToPixels(double v) const { return scale_ == Scale::Twips ? v / kTwipsPerPixel : v; }
    double FromPixels(double px) const { return scale_ == Scale::Twips ? px * kTwipsPerPixel : px; }

    // Text drawn by Print uses this font.
    void SetFont(const Font& font);

    class Impl;  // the toolkit's image and its blank rule; see SurfaceImpl.h

    // Holds back, until ReportHeld, every change that lies wholly inside one of the areas (at
    // most kHeldAreas; empty ones are passed over); ReportHeld then reports, for each area, only
    // the pixels that differ from what they were here. A drawing that puts back what was there,
    // a tank erased and drawn again the same, reports nothing. Changes that reach outside every
    // area are reported as they happen. Held again before ReportHeld, the inner pair holds
    // nothing more. The saved pixels' memory is kept for the next hold.
    static constexpr int kHeldAreas = 2;
    void HoldChanges(PixelRect a, PixelRect b = PixelRect{0, 0, -1, -1});
    void ReportHeld();

    // The widget that shows this surface and holds the controls placed in it (platform only).
    virtual QWidget* HostWidget() const { return nullptr; }

protected:
    void ResizeImage(int w, int h);
    void FillImage(Colour c);
    void FillImage(Colour c, PixelRect part);  // only `part`, clipped to the image
    // Gives the pixels back: the image is one pixel of the background colour after, and the next
    // drawing makes them anew.
    void ReleaseImage();
    // Called after every change of the image with the rectangle (in image pixels, never empty,
    // inside the image) that holds every pixel the change touched; surfaces on screen repaint
    // that and nothing more.
    virtual void ImageChanged(const PixelRect& /*changed*/) {}
    virtual void RefreshNow() {}
    Impl& impl() const { return *impl_; }

private:
    void Changed(PixelRect r);  // clips r to the image and reports what is left
    void ChangedWhole();
    struct HeldAreas;  // HeldAreas.h
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<HeldAreas> held_;  // made at the first hold
    Scale scale_ = Scale::Pixels;
    int drawWidth_ = 1;
    Colour foreColor_ = RGB(0, 0, 0);
    Colour fillColor_ = RGB(0, 0, 0);
    platform::FillStyle fillStyle_ = FillStyle::Transparent;
    Colour backColor_ = RGB(255, 255, 255);
    double currentX_ = 0;
    double currentY_ = 0;
};

}  // namespace platform
