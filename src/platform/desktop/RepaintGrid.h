#pragma once
// Repaints that start and end on whole pixels of the display, where the window's pixels are a
// fraction of the display's (a layout shown at 1 on a scale-2 Wayland output). There the toolkit
// clears the part of its buffer that a repaint covers, grown to the display's pixels, and then
// paints only the part asked for: a part that starts or ends between two display pixels leaves
// a line of cleared, black pixels beside it. Where RepaintGridStep() is 1 these are the toolkit's
// plain repaints.
#include <QRect>
#include <QRegion>

class QWidget;

namespace platform {

// `r`, in the widget's coordinates, grown out to the repaint grid of the window's coordinates;
// it may reach beyond the widget.
QRect GrownToRepaintGrid(const QWidget* widget, const QRect& r);

// The rule itself: `r`, in the coordinates of a widget whose corner lies at `at` in its window,
// grown out to the smallest rectangle whose edges lie on multiples of `grid` in the window's
// coordinates, in the widget's coordinates again. `r` itself where `grid` is 1.
QRect GrownToGrid(const QRect& r, QPoint at, int grid);

// Repaints `r` of the widget (its whole rectangle when empty) at the next frame, grown to the
// grid: what lies beyond the widget is its containers' to repaint, in the same frame.
void UpdateOnRepaintGrid(QWidget* widget, const QRect& r = QRect());

// The same, at once.
void RepaintOnRepaintGrid(QWidget* widget, const QRegion& region);

// From now on, a repaint the toolkit makes by itself of a part off the grid (a pointer over a
// button, a menu) is followed in the next frame by one of that part grown to the grid, which
// draws the cleared line again. Called once, after the toolkit has started.
void KeepRepaintsOnGrid();

}  // namespace platform
