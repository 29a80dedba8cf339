#pragma once
// The program's place on the desktop, settled before and around the toolkit's start: which
// display it opens and the scale its window is shown at (here), the name and icon the desktop
// knows it by (DesktopIdentity.h), the session bus its libraries look for (SessionBus.h) and the
// system signals it meets (Signals.h), the repaints kept on the display's whole pixels
// (RepaintGrid.h) and the work that waits for the program's first frame (FirstFrame.h). The
// scale's arithmetic is in Scale.h; the X screen is measured in platform/x11, the Wayland output
// in platform/wayland/Output.cpp.

namespace platform {

// Tries the display the toolkit is about to use (Wayland through WAYLAND_DISPLAY, else X through
// DISPLAY, or only the one QT_QPA_PLATFORM names; a platform without a display, such as
// offscreen, is left to the toolkit once its plugin is found). When none can be opened, it does
// not answer or the named platform has no plugin, prints one line to standard error that says
// so and what to do, and returns false.
// The display that answers is named to the toolkit, so that it does not try the other one first,
// and the window's scale (Scale.h) is picked from its screen and handed to the toolkit. Both
// must be settled before the toolkit reads its environment.
bool PrepareDisplay();

// The step, in the window's logical pixels, at which the window's pixels and the display's
// meet again: 1 on X and wherever the toolkit's scale over the display's own is a whole number;
// 2 for a layout shown at 1x on a scale-2 Wayland output, where each pixel of the window is half
// a pixel of the display's. Set by PrepareDisplay.
int RepaintGridStep();

// How many times the window's own scale the desktop draws the frames and captions of the
// program's windows at: the window manager at the DPI of the X resources, a compositor at its
// output's scale. 2 on a 2x desktop where the layout does not fit at 2 and is shown at 1; 1
// (the default) wherever the layout is shown at the desktop's own scale. The message box makes
// room for its caption at that size. Set by PrepareDisplay.
double DesktopFrameScale();

}  // namespace platform
