#pragma once
// A hand-made field for the tanks: sky, and ground from a known row with a notch cut around
// each tank exactly where a new battlefield cuts it; the tanks at known places and aims.
#include <cmath>
#include <string>

#include "battlefield/Notch.h"
#include "support/GameFixture.h"

namespace tank_testing {

using namespace GAMESTUFF;

inline char Letter(platform::Colour c) {
    if (c == kSkyCyan) return '.';
    if (c == kGroundGreen) return 'g';
    if (c == kRedTank) return 'R';
    if (c == kBlueTank) return 'B';
    if (c == kShellOrange) return 'o';
    return '?';
}

// How far the pixel (x, y) lies from the segment a-b.
inline double DistanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((x - ax) * dx + (y - ay) * dy) / len2;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

class TankFixture : public testing_support::GameFixture {
protected:
    platform::PictureBox& field() { return form().pctField; }

    // Sky over ground from `groundRow` down, committed as the landscape, tanks placed and not
    // yet drawn. With `notches`, each tank stands in its notch as on a generated field, and the
    // ground on either side rises to `groundRow`.
    void Landscape(int groundRow, int redLeft, int redTop, int blueLeft, int blueTop,
                   bool notches = true) {
        field().ClearPicture();
        field().SetBackColor(kSkyCyan);
        if (groundRow < 465) field().FilledBox(0, groundRow, 782, 464, kGroundGreen);
        form().TankRed.Move(redLeft, redTop);
        form().TankBlue.Move(blueLeft, blueTop);
        if (notches) {
            for (platform::PictureBox* tank : {&form().TankRed, &form().TankBlue}) {
                const platform::PixelRect box = battlefield::NotchBox(*tank);
                field().FilledBox(box.left, box.top, box.right, box.bottom, kSkyCyan);
            }
        }
        field().SetPictureToImage();
    }

    // A game on with the given side to move and both records set, the bars already showing
    // the side's record, so that a redraw raises no change event.
    void Aims(AimData red, AimData blue, Flag redsTurn = True) {
        GameOn = False;  // the bar changes below are refused and store nothing
        RedsTurn = redsTurn;
        RedAim = red;
        BlueAim = blue;
        const AimData& shown = redsTurn == True ? red : blue;
        form().scrAngle.SetValue(shown.Angle);
        form().scrPower.SetValue(shown.Power);
        GameOn = True;
        sound.Clear();
    }

    // The shell as a flight step draws it, centred on the pixel (x, y).
    void Shell(double x, double y) {
        field().SetScaleMode(platform::Scale::Twips);
        field().SetFillColor(kShellOrange);
        field().Circle(x * 15, y * 15, 8, kShellOrange);
        field().SetFillColor(kGroundGreen);
        field().SetScaleMode(platform::Scale::Pixels);
    }

    // The rows y0..y1 of columns x0..x1 as letters, for failure messages.
    std::string Sketch(int x0, int y0, int x1, int y1) {
        std::string s = "\n";
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) s += Letter(Field(x, y));
            s += "  " + std::to_string(y) + "\n";
        }
        return s;
    }
};

}  // namespace tank_testing
