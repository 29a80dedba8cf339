#pragma once
// The arithmetic of the window's scale: what the toolkit would make of the desktop's settings,
// the whole number the layout is shown at instead, and how that is handed back to the toolkit.
// Nothing here reads the environment or asks the display; the settings come in as plain text.
#include <optional>
#include <string>

#include "platform/ScreenFacts.h"

namespace platform {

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

// The number a setting's text holds, read as the toolkit reads it; nothing for an empty text or
// anything that is not wholly a finite number (the toolkit ignores such values too).
std::optional<double> SettingNumber(const std::string& text);

// Whether a factor's text (QT_SCALE_FACTOR, QT_FONT_DPI, an entry of QT_SCREEN_SCALE_FACTORS)
// names one the window can be shown at: a finite number above 0. "nan", "inf", "0", "-5" and
// "two" do not; the toolkit, handed one of them, shows no window at all.
bool UsableFactor(const std::string& text);

// A DPI setting's text as a whole number for ScaleSettings::logicalDpi: 0 when it is not a
// usable factor or is beyond any screen's (above kMaxDpi).
int DpiSetting(const std::string& text);

// The scale the toolkit would give the screen: the display's own scale times the global factor
// times the screen's own, which comes from QT_SCREEN_SCALE_FACTORS or else from the logical DPI
// over 96, rounded as the policy says (whole numbers, halves up, unless the variable asks
// otherwise). A factor that is not usable counts as not set. Nothing when the settings ask for
// something not worked out here (the physical DPI).
std::optional<double> DesktopScale(const ScaleSettings& settings);

// The whole-number scale the window is shown at on a screen of `width` x `height` pixels, for a
// desktop whose own scale is `desktopScale`: the largest one not above the desktop's at which
// the layout fits; 1 where even that does not fit, or the desktop's own is below 1 (or not a
// number at all).
int WholeScale(double desktopScale, int width, int height);

// The text of the global factor (QT_SCALE_FACTOR) that, times the display's own whole-number
// scale, makes exactly `scale`: "1" for 1 on 1, "0.5" for 1 on a scale-2 output. Written with
// every digit needed, so that the toolkit's product is the whole number and never a hair off.
std::string GlobalFactorText(int scale, int platformScale);

// The repaint grid (see RepaintGrid) for a window shown at the whole `scale` on a display that
// applies `platformScale` by itself.
int RepaintGridFor(int scale, int platformScale);

}  // namespace platform
