// The two tanks on the playfield: each a copy of its sprite with a barrel from its centre.
#include <vector>

#include "app/frmTank.h"
#include "battlefield/Notch.h"
#include "platform/Units.h"
#include "platform/surface/HeldChanges.h"

using namespace GAMESTUFF;
using platform::RoundHalfEven;

namespace {

constexpr std::int16_t kBarrelLength = 12;  // pixels

// Sets the barrel's pivot to the tank's centre, copies the whole sprite, sky pixels too, and
// draws the barrel in the tank's colour.
void DrawOne(frmTank& form, platform::PictureBox& tank, platform::Colour colour,
             std::int16_t angle) {
    PivotX = tank.Left() + tank.Width() / 2;
    PivotY = tank.Top() + tank.Height() / 2;
    form.pctField.SetForeColor(colour);
    form.pctField.BitBlt(static_cast<int>(RoundHalfEven(tank.Left())),
                         static_cast<int>(RoundHalfEven(tank.Top())),
                         static_cast<int>(RoundHalfEven(tank.Width())),
                         static_cast<int>(RoundHalfEven(tank.Height())), tank, 0, 0);
    form.DrawTank(angle, kBarrelLength);
}

// Every pixel the tank's sprite and its barrel can cover, at any angle and with the pen's width
// round the line: what an erase and a redraw of the tank alone can change.
platform::PixelRect DrawnArea(const frmTank& form, const platform::PictureBox& tank) {
    const int left = static_cast<int>(RoundHalfEven(tank.Left()));
    const int top = static_cast<int>(RoundHalfEven(tank.Top()));
    const int width = static_cast<int>(RoundHalfEven(tank.Width()));
    const int height = static_cast<int>(RoundHalfEven(tank.Height()));
    const int x = static_cast<int>(RoundHalfEven(tank.Left() + tank.Width() / 2));
    const int y = static_cast<int>(RoundHalfEven(tank.Top() + tank.Height() / 2));
    const int reach = kBarrelLength + form.pctField.DrawWidth() + 2;
    return platform::Union(platform::PixelRect{left, top, left + width - 1, top + height - 1},
                           platform::PixelRect{x - reach, y - reach, x + reach, y + reach});
}

// A step from a drawn pixel on the edge of one notch to a drawn pixel just outside it that
// lies in the other notch.
struct Crossing {
    int fromX, fromY, toX, toY;
};

std::vector<Crossing> CrossingsInto(const platform::Surface& field, platform::PixelRect from,
                                    const platform::PixelRect& into) {
    from = platform::Intersect(from, field.ImageRect());
    std::vector<Crossing> found;
    if (into.right < from.left - 1 || into.left > from.right + 1 || into.bottom < from.top - 1 ||
        into.top > from.bottom + 1) {
        return found;  // the notches are apart: nothing can cross
    }
    auto look = [&](int fx, int fy, int tx, int ty) {
        if (!platform::Contains(into, tx, ty) || platform::Contains(from, tx, ty)) return;
        if (field.PixelAt(fx, fy) == kSkyCyan) return;
        const platform::Colour beyond = field.PixelAt(tx, ty);
        if (beyond == kSkyCyan || beyond == platform::kNoColour) return;
        found.push_back({fx, fy, tx, ty});
    };
    for (int yy = from.top; yy <= from.bottom; ++yy) {
        look(from.left, yy, from.left - 1, yy);
        look(from.right, yy, from.right + 1, yy);
    }
    for (int xx = from.left; xx <= from.right; ++xx) {
        look(xx, from.top, xx, from.top - 1);
        look(xx, from.bottom, xx, from.bottom + 1);
    }
    return found;
}

}  // namespace

// The order matters: both tanks are erased before either is drawn, so that one erase cannot
// take away part of the other tank's fresh drawing, and Blue is drawn last, on top. A flight
// step redraws both tanks, nearly always as they were: only the pixels that come out different
// are repainted.
void frmTank::TankFresh() {
    {
        const platform::HeldChanges same(pctField, DrawnArea(*this, TankRed),
                                         DrawnArea(*this, TankBlue));
        Flash(TankRed);
        Flash(TankBlue);
        DrawOne(*this, TankRed, kRedTank, RedAim.Angle);
        DrawOne(*this, TankBlue, kBlueTank, BlueAim.Angle);
    }

    // The bars show the side to move; when they already do, nothing is raised. Both values
    // come from a copy: a changing angle stores both bars into the record before the power is
    // set, and the power must still be the record's own.
    const AimData current = MoversAim();
    scrAngle.SetValue(current.Angle);
    scrPower.SetValue(current.Power);
}

// Angle 0 points straight up, positive angles lean right; the pen is the field's ForeColor.
void frmTank::DrawTank(std::int16_t Angle, std::int16_t Length) {
    const double tipX = PivotX + SinDeg(Angle) * Length;
    const double tipY = PivotY - CosDeg(Angle) * Length;
    pctField.Line(static_cast<float>(PivotX), static_cast<float>(PivotY), static_cast<float>(tipX),
                  static_cast<float>(tipY));
}

// Turns the tank and everything not sky that touches it back to sky. The fill stays inside
// the tank's notch: it holds the sprite and the barrel at every angle and nothing but sky
// around them, so a shell lying against both the tank and the notch floor, or a barrel laid
// flat against the hill, cannot carry the fill into the ground. Where the other tank stands
// close enough to touch, what the fill reaches of it is followed on into that tank's notch, so
// that the first erase still takes both tanks whole.
void frmTank::Flash(platform::PictureBox& Obj) {
    const int x = static_cast<int>(RoundHalfEven(Obj.Left() + Obj.Width() / 2));
    const int y = static_cast<int>(RoundHalfEven(Obj.Top() + Obj.Height() / 2));
    const platform::PixelRect own = battlefield::NotchBox(Obj);
    const platform::PixelRect next = battlefield::NotchBox(&Obj == &TankRed ? TankBlue : TankRed);
    std::vector<Crossing> crossings = CrossingsInto(pctField, own, next);

    pctField.SetFillColor(kSkyCyan);
    pctField.FloodFill(x, y, kSkyCyan, own);
    for (const Crossing& c : crossings) {
        // Only where this fill reached the edge does the other notch hold more of it.
        if (pctField.PixelAt(c.fromX, c.fromY) != kSkyCyan) continue;
        if (pctField.PixelAt(c.toX, c.toY) == kSkyCyan) continue;
        pctField.FloodFill(c.toX, c.toY, kSkyCyan, next);
    }
    pctField.SetFillColor(kGroundGreen);
}
