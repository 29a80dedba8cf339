// One step of a shell's flight, with its hit tests and the end of the shot.
#include <cmath>
#include <limits>
#include <string>

#include "app/frmTank.h"
#include "platform/surface/HeldChanges.h"

using namespace GAMESTUFF;
using platform::Scale;

namespace {

// The flight's own twips to a pixel: the game fixes it at 15, whatever the display's twips per
// pixel (platform::TwipsPerPixelX) or the surfaces' layout unit happen to be.
constexpr double kFlightTwipsPerPixel = 15;

// Each step moves the shell by its velocity over this, in twips; gravity then takes this much
// from the upward velocity.
constexpr double kStepDivisor = 5;
constexpr double kGravityPerStep = 10;

// The hit probes read the pixels this far below and above the shell's centre.
constexpr double kProbeReachPixels = 3;

// The tank-hit guard: no hit in the first steps after the launch, while the shell is still
// leaving its own tank, nor while the upward speed, to the nearest whole number, is this one,
// as the shell hangs at the top of its arc.
constexpr int kStepsLeavingOwnTank = 10;
constexpr long kHangingSpeed = 10;

// Positions are worked out in doubles but reach the surface at single precision, like every
// coordinate drawn or read on the field: near a half pixel the two round to different pixels.
constexpr float Single(double v) {
    return static_cast<float>(v);
}

// The crater is measured in pixels, the shell in twips (15 to a pixel): the radius of the shell's
// erase disc is the same number as the crater's, and two thirds of a pixel.
constexpr double kCraterRadiusPixels = 10;
constexpr double kShellEraseRadiusTwips = 10;  // the sky disc over the shell's last place
constexpr double kShellRadiusTwips = 8;        // the shell itself

// A sky-coloured crater at the shell's pixel position.
void Crater(platform::PictureBox& field, double shotX, double shotY) {
    field.SetFillColor(kSkyCyan);
    field.Circle(Single(shotX / kFlightTwipsPerPixel), Single(shotY / kFlightTwipsPerPixel),
                 kCraterRadiusPixels, kSkyCyan);
    field.SetFillColor(kGroundGreen);
}

// The readout's number: the whole part below `v`, as text.
std::string FlooredText(double v) {
    return std::to_string(static_cast<long long>(std::floor(v)));
}

}  // namespace

// The order of the steps matters: gravity acts after the move, the readout shows the position
// before the wrap, and both probes are read before the tanks are redrawn over them.
void frmTank::tmTimer_Timer() {
    if (Firing == False) return;

    // Motion is integrated in twips.
    pctField.SetScaleMode(Scale::Twips);
    pctField.SetFillColor(kSkyCyan);
    pctField.Circle(Single(ShotX), Single(ShotY), kShellEraseRadiusTwips, kSkyCyan);
    ShotX = ShotX + VelX / kStepDivisor;
    ShotY = ShotY - VelY / kStepDivisor;
    pctField.SetFillColor(kShellOrange);
    pctField.Circle(Single(ShotX), Single(ShotY), kShellRadiusTwips, kShellOrange);
    pctField.SetFillColor(kGroundGreen);
    VelY = VelY - kGravityPerStep;

    const double W = pctField.Width();
    const double H = pctField.Height();
    {
        // Only the characters that change are repainted.
        const platform::HeldChanges same(Coordinate, Coordinate.ImageRect());
        Coordinate.Cls();
        Coordinate.Print(FlooredText(W - ShotX / kFlightTwipsPerPixel) + ", " +
                         FlooredText(H - ShotY / kFlightTwipsPerPixel));
    }

    // The side edges wrap; there is no top edge; the bottom ends the shot.
    if (ShotX < 0) ShotX = W * kFlightTwipsPerPixel;
    if (ShotX / kFlightTwipsPerPixel > W) ShotX = 0;
    if (ShotY / kFlightTwipsPerPixel > H) ShotOver = True;

    // Hit tests read single pixels.
    pctField.SetScaleMode(Scale::Pixels);
    const platform::Colour lower =
        pctField.Point(Single(ShotX / kFlightTwipsPerPixel),
                       Single(ShotY / kFlightTwipsPerPixel + kProbeReachPixels));
    const platform::Colour upper =
        pctField.Point(Single(ShotX / kFlightTwipsPerPixel),
                       Single(ShotY / kFlightTwipsPerPixel - kProbeReachPixels));

    if (JustFired == True) {
        Ticks = 0;
        JustFired = Not(JustFired);
    }
    // A shell never stays up for 32767 steps; should one, the count stops instead of wrapping.
    if (Ticks < std::numeric_limits<std::int16_t>::max()) Ticks = Ticks + 1;

    TankFresh();

    bool kill = false;
    auto probed = [&](platform::Colour c) { return lower == c || upper == c; };
    auto tankHit = [&](Flag redKill, const char* message) {
        // A hit counts only once the shell has left its own tank behind, and not while it
        // hangs at the top of its arc.
        if (Ticks > kStepsLeavingOwnTank &&
            platform::RoundHalfEven(std::fabs(VelY)) != kHangingSpeed) {
            Crater(pctField, ShotX, ShotY);
            KillTank(redKill);
            ShotOver = True;
            Inscript(message);
            kill = true;
        }
    };
    if (probed(kGroundGreen)) {
        ShotOver = True;
        Inscript("Green");
        PlayWave("GREENHIT");
        Crater(pctField, ShotX, ShotY);
    } else if (probed(kBlueTank)) {
        tankHit(False, "Blue is destroyed!");
    } else if (probed(kRedTank)) {
        tankHit(True, "Red is destroyed!");
    }

    if (ShotOver == True) {
        tmTimer.SetEnabled(false);
        Firing = False;
        ShotOver = False;
        pctField.Refresh();
        pctField.SetMousePointer(1);
        if (kill) return;  // the game waits for RESET; the turn does not pass
        SetupTurn(Not(RedsTurn));
        Crater(pctField, ShotX, ShotY);
        TankFresh();
    }
}
