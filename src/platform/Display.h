#pragma once
// What happens before the toolkit starts: making sure there is a display to open, and choosing
// the scale the window is shown at. Both need the display itself, and both must be settled
// before the toolkit reads its environment.
#include <optional>
#include <string>

namespace platform {

// Tries the display the toolkit is about to use (X through DISPLAY, Wayland through
// WAYLAND_DISPLAY, or only the one QT_QPA_PLATFORM names; a platform without a display, such as
// offscreen, is left to the toolkit). When none can be opened or it does not answer, prints one
// line to standard error that says so and how to start the game, and returns false.
// On X it also picks the window's scale (below) and hands it to the toolkit.
bool PrepareDisplay();

// The layout needs this many logical pixels: the design area, the menu bar and a little room.
constexpr int kLayoutWidth = 800;
constexpr int kLayoutHeight = 610;

// The scale settings the toolkit would combine for a screen, as read from the environment and
// the X resources. Each string is a variable's value, or empty when it is not set.
struct ScaleSettings {
    std::string scaleFactor;         // QT_SCALE_FACTOR
    std::string screenScaleFactors;  // QT_SCREEN_SCALE_FACTORS: "2", "2;1" or "NAME=2;..."
    std::string enableHighDpi;       // QT_ENABLE_HIGHDPI_SCALING
    std::string roundingPolicy;      // QT_SCALE_FACTOR_ROUNDING_POLICY
    std::string fontDpi;             // QT_FONT_DPI
    std::string usePhysicalDpi;      // QT_USE_PHYSICAL_DPI
    std::string screenName;          // the screen the window opens on, as the toolkit names it
    int xftDpi = 0;                  // Xft.dpi of the X resources; 0 when not set
};

// The scale the toolkit would give the screen: the global factor times the screen's own, which
// comes from QT_SCREEN_SCALE_FACTORS or else from the logical DPI over 96, rounded as the
// policy says (whole numbers, halves up, unless the variable asks otherwise). Nothing when the
// settings ask for something not worked out here (the physical DPI).
std::optional<double> DesktopScale(const ScaleSettings& settings);

// The whole-number scale to show the window at instead of `desktopScale` on a screen of
// `width` x `height` pixels: the largest one not above the desktop's own at which the layout
// fits, or 1 where even that does not fit. Nothing when the desktop's own scale is to stay: it
// already is that whole number, or it is below 1.
std::optional<int> WholeScaleToForce(double desktopScale, int width, int height);

// The value of Xft.dpi in the text of the X resources (RESOURCE_MANAGER); 0 when it is not there.
int XftDpi(const std::string& resources);

}  // namespace platform
