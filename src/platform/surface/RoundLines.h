#pragma once
// Lines of a wide pen with round ends, written straight into an image's rows, pixel for pixel
// as the toolkit's painter draws them: the painter outlines the pen's path (two sides and two
// half-circles of cubic curves), breaks the curves into short lines, puts every corner on a
// grid of 1/64 pixel and fills the outline row by row at the pixels' centres. The same steps
// are taken here in the same arithmetic, without the painter's set-up, its path objects and
// its general filler. A hill line is some fifty of these at every New Game: drawn by the
// painter it took 301-344 us of CPU in the real window, drawn here 102-135 us (three
// alternating runs of 30 games each). The surface's reference test holds them to the painter's
// pixels, and goes red for a toolkit that draws them otherwise.
#include <QImage>
#include <QPoint>
#include <QRgb>

namespace platform {

// Draws the painter's line from a to b in `colour` with a pen `width` (2 or more) pixels wide,
// a != b, cut at the image's edges as the painter cuts it. Only a line that lies inside the
// image or reaches out of it by a little is drawn here; for any other nothing is drawn and the
// answer is false.
bool DrawRoundLine(QImage& image, QPoint a, QPoint b, int width, QRgb colour);

// The painter's line from a to b (a point where a == b) with a pen `width` pixels wide: the
// wide ones that fit by DrawRoundLine, the rest by the painter itself.
void DrawPenLine(QImage& image, QPoint a, QPoint b, int width, QRgb colour);

}  // namespace platform
