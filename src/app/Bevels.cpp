// The bevelled frames: on every paint the window draws a three-pixel sunken or raised border
// around each control whose tag asks for one, on that control's container.
#include <cctype>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "app/frmTank.h"
#include "platform/Units.h"

using namespace platform;

namespace {

constexpr std::int16_t kSunken = 0;
constexpr std::int16_t kRaised = 1;

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The screen's twips per pixel as a whole 16-bit number; a ratio that does not fit is an error
// rather than a wrapped-round offset.
std::int16_t WholeTwips(double twipsPerPixel) {
    const long whole = RoundHalfEven(twipsPerPixel);
    if (whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max()) {
        throw std::overflow_error("twips per pixel out of range");
    }
    return static_cast<std::int16_t>(whole);
}

}  // namespace

// The frames are laid out in twips with a one-pixel pen, so the scale and pen change first; the
// design scale and pen come back at the end whatever went wrong with a control in between.
void frmTank::Form_Paint() {
    SetScaleMode(Scale::Twips);
    SetDrawWidth(1);

    const auto& controls = Controls();
    const std::size_t count = controls.size();
    // Last control first.
    for (std::size_t index = count; index-- > 0;) {
        // A control that cannot be examined or framed is left without a frame; the others still
        // get theirs.
        try {
            Control& control = *controls.at(index);
            const std::string tag = UpperCase(control.Tag());
            if (tag.find("/3D/") != std::string::npos) {
                GAMESTUFF::Frame3D(control.Container(), control, kSunken);
            } else if (tag.find("/3DUP/") != std::string::npos) {
                GAMESTUFF::Frame3D(control.Container(), control, kRaised);
            }
        } catch (const std::exception&) {
        } catch (...) {
        }
    }

    SetDrawWidth(5);
    SetScaleMode(Scale::Pixels);
}

// Three one-pixel rings just outside the control, innermost first. Each side starts where the
// one before it ended, so the top-left and bottom-left corners end up in the top-and-left colour
// and the other two in the bottom-and-right colour.
void GAMESTUFF::Frame3D(Surface& surface, Control& control, std::int16_t style) {
    if (!control.Visible()) return;

    const std::int16_t tx = WholeTwips(TwipsPerPixelX());
    const std::int16_t ty = WholeTwips(TwipsPerPixelY());

    const Colour topLeft = style == kSunken ? kBevelGrey : kWhite;
    const Colour bottomRight = style == kSunken ? kWhite : kBevelGrey;

    for (int i = 1; i <= 3; ++i) {
        const double l = control.Left();
        const double t = control.Top();
        const double w = control.Width();
        const double h = control.Height();

        const double left = l - i * tx;
        const double top = t - i * ty;
        const double right = l + w + (i - 1) * tx;
        const double bottom = t + h + (i - 1) * ty;

        surface.SetCurrentX(left);
        surface.SetCurrentY(top);
        surface.LineTo(right, top, topLeft);
        surface.LineTo(right, bottom, bottomRight);
        surface.LineTo(left, bottom, bottomRight);
        surface.LineTo(left, top, topLeft);
    }
}
