#pragma once
// What happens before the toolkit starts: making sure there is a display to open, and choosing
// the scale the window is shown at. Both need the display itself, and both must be settled
// before the toolkit reads its environment.
#include <optional>
#include <string>

namespace platform {

// Tries the display the toolkit is about to use (Wayland through WAYLAND_DISPLAY, else X through
// DISPLAY, or only the one QT_QPA_PLATFORM names; a platform without a display, such as
// offscreen, is left to the toolkit once its plugin is found). When none can be opened, it does
// not answer or the named platform has no plugin, prints one line to standard error that says
// so and what to do, and returns false.
// The display that answers is named to the toolkit, so that it does not try the other one first,
// and the window's scale (below) is picked from its screen and handed to the toolkit.
bool PrepareDisplay();

// The step, in the window's logical pixels, at which the window's pixels and the display's
// meet again: 1 on X and wherever the toolkit's scale over the display's own is a whole number;
// 2 for a layout shown at 1x on a scale-2 Wayland output, where each pixel of the window is half
// a pixel of the display's. Set by PrepareDisplay.
int RepaintGrid();

// The layout needs this many logical pixels: the design area, the menu bar and a little room.
constexpr int kLayoutWidth = 800;
constexpr int kLayoutHeight = 610;

// The scale settings the toolkit would combine for a screen, as read from the environment and
// the display. Each string is a variable's value, or empty when it is not set.
struct ScaleSettings {
    std::string scaleFactor;         // QT_SCALE_FACTOR
    std::string screenScaleFactors;  // QT_SCREEN_SCALE_FACTORS: "2", "2;1" or "NAME=2;..."
    std::string enableHighDpi;       // QT_ENABLE_HIGHDPI_SCALING
    std::string roundingPolicy;      // QT_SCALE_FACTOR_ROUNDING_POLICY
    std::string fontDpi;             // QT_FONT_DPI
    std::string usePhysicalDpi;      // QT_USE_PHYSICAL_DPI
    std::string screenName;          // the screen the window opens on, as the toolkit names it
    // The logical DPI the display reports: Xft.dpi of the X resources on X, QT_WAYLAND_FORCE_DPI
    // on Wayland; 0 when not set.
    int logicalDpi = 0;
    // The whole-number scale the display applies by itself, beneath the toolkit's: the output's
    // scale on Wayland, 1 on X.
    int platformScale = 1;
};

// The scale the toolkit would give the screen: the display's own scale times the global factor
// times the screen's own, which comes from QT_SCREEN_SCALE_FACTORS or else from the logical DPI
// over 96, rounded as the policy says (whole numbers, halves up, unless the variable asks
// otherwise). Nothing when the settings ask for something not worked out here (the physical
// DPI).
std::optional<double> DesktopScale(const ScaleSettings& settings);

// The whole-number scale to show the window at instead of `desktopScale` on a screen of
// `width` x `height` pixels: the largest one not above the desktop's own at which the layout
// fits, or 1 where even that does not fit. Nothing when the desktop's own scale is to stay: it
// already is that whole number, or it is below 1.
std::optional<int> WholeScaleToForce(double desktopScale, int width, int height);

// The text of the global factor (QT_SCALE_FACTOR) that, times the display's own whole-number
// scale, makes exactly `scale`: "1" for 1 on 1, "0.5" for 1 on a scale-2 output. Written with
// every digit needed, so that the toolkit's product is the whole number and never a hair off.
std::string GlobalFactorText(int scale, int platformScale);

// The repaint grid (above) for a window shown at the whole `scale` on a display that applies
// `platformScale` by itself.
int RepaintGridFor(int scale, int platformScale);

// The value of Xft.dpi in the text of the X resources (RESOURCE_MANAGER); 0 when it is not there.
int XftDpi(const std::string& resources);

}  // namespace platform
