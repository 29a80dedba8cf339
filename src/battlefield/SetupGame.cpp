// A new battlefield and a new game: the tanks placed at random, the hill line with a flat pad
// under each tank, the ground, the notches of sky, the opening aims and Red's first turn.
#include <cstdlib>

#include "app/frmTank.h"
#include "battlefield/Notch.h"
#include "platform/Services.h"
#include "platform/Units.h"

using namespace GAMESTUFF;
using platform::RoundHalfEven;

namespace {

// A tank stands at least this far in from its side edge, with its top at least this far above
// the bottom edge. In the playfield's pixels.
constexpr double kTankInFromSide = 5;
constexpr double kTankTopAboveBottom = 30;

// Each step of the hill line runs right by the shortest step plus up to the spread more, to a
// height between half the field and this far above the bottom edge.
constexpr double kHillShortestStep = 15;
constexpr double kHillStepSpread = 8;
constexpr double kHillLowest = 20;

// The passes of the event loop the set-up lets run before it draws the landscape.
constexpr int kYieldPasses = 1000;

// Both sides open with this power, Red leaning right by this angle and Blue as far left.
constexpr std::int16_t kOpeningAngle = 30;
constexpr std::int16_t kOpeningPower = 300;

struct Vertex {
    double x = 0;
    double y = 0;
};

// Lines are handed to the surface at single precision, as every other drawing of the field.
void Segment(platform::Surface& field, Vertex from, Vertex to) {
    field.Line(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
               static_cast<float>(to.y));
}

// A tank's corners are read from its holder at the moment of the bend: a New Game run inside
// the yield may have moved it since it was placed.
Vertex BottomLeft(const platform::Control& tank) {
    return {tank.Left(), tank.Top() + tank.Height()};
}
Vertex BottomRight(const platform::Control& tank) {
    return {tank.Left() + tank.Width(), tank.Top() + tank.Height()};
}

// The draw times the size, to the nearest whole number with halves to even, then halved by
// integer division.
long HalfOfShare(float draw, double size) {
    return RoundHalfEven(static_cast<double>(draw) * size) / 2;
}

// The playfield's size in the window's pixels, read afresh at every use.
double FieldWidth(frmTank& form) {
    return form.ToPixels(form.pctField.Width());
}
double FieldHeight(frmTank& form) {
    return form.ToPixels(form.pctField.Height());
}

// Runs from the left edge past the right edge, bending once to run flat along the bottom edge
// of each tank: first Red's, then Blue's, whichever lies further left.
void DrawHillLine(frmTank& form, double startY) {
    platform::PictureBox& field = form.pctField;
    Vertex p{0, startY};
    const platform::Control* next = &form.TankRed;
    bool blueBent = false;
    for (;;) {
        const double r5 = platform::Rnd();
        const double r6 = platform::Rnd();
        const double h = FieldHeight(form);
        Vertex v{p.x + kHillStepSpread * r5 + kHillShortestStep, h - (h / 2) * r6 - kHillLowest};
        if (v.x > next->Left()) {
            const platform::Control* bent = nullptr;
            if (next == &form.TankRed) {
                bent = &form.TankRed;
                next = &form.TankBlue;
            } else if (!blueBent) {
                blueBent = true;
                bent = &form.TankBlue;
            }
            if (bent != nullptr) {
                Segment(field, p, BottomLeft(*bent));
                p = BottomLeft(*bent);
                v = BottomRight(*bent);
            }
        }
        Segment(field, p, v);
        if (v.x > FieldWidth(form)) return;
        p = v;
    }
}

void CutNotch(platform::Surface& field, const platform::Control& tank) {
    const platform::PixelRect box = battlefield::NotchBox(tank);
    field.FilledBox(box.left, box.top, box.right, box.bottom);
}

}  // namespace

// The order matters: the flags come first so that whatever runs inside the yield sees the new
// game, and the landscape reads the tanks' places only after the yield.
void frmTank::SetupGame() {
    GameOn = True;
    Inscript("Red's Turn");
    RedsTurn = True;
    Paused = False;
    lblPause.SetVisible(false);
    cmdFire.SetCaption("FIRE!!!");

    SeedRandom();
    pctField.SetDrawWidth(2);

    // Red in the left half, Blue in the right, with a little overlap in the middle.
    const double w = FieldWidth(*this);
    double h = FieldHeight(*this);
    const double redLeft = HalfOfShare(platform::Rnd(), w) + kTankInFromSide;
    const double blueLeft = w - HalfOfShare(platform::Rnd(), w) - kTankInFromSide;
    const double redTop = h - HalfOfShare(platform::Rnd(), h) - kTankTopAboveBottom;
    const double blueTop = h - HalfOfShare(platform::Rnd(), h) - kTankTopAboveBottom;
    TankRed.Move(redLeft, redTop);
    TankBlue.Move(blueLeft, blueTop);

    for (int i = 0; i < kYieldPasses; ++i) platform::DoEvents();

    ++FieldsBuilt;
    pctField.ClearPicture();
    pctField.SetBackColor(kSkyCyan);
    pctField.SetForeColor(kGroundGreen);

    DrawHillLine(*this, redTop);

    // Everything joined to the bottom-left corner and short of the hill line turns green, in
    // the playfield's standing fill colour.
    pctField.SetForeColor(kSkyCyan);
    h = FieldHeight(*this);
    pctField.FloodFill(1, static_cast<int>(RoundHalfEven(h - 1)), kGroundGreen);

    CutNotch(pctField, TankRed);
    CutNotch(pctField, TankBlue);

    // Clearing the field from now on brings back this bare landscape.
    pctField.SetPictureToImage();

    // The bars raise their change events here; the records are then set outright, because a
    // shell still in flight makes those events refuse.
    scrAngle.SetValue(kOpeningAngle);
    scrPower.SetValue(kOpeningPower);
    RedAim = AimData{kOpeningAngle, kOpeningPower};
    BlueAim = AimData{static_cast<std::int16_t>(-kOpeningAngle), kOpeningPower};

    TankFresh();
    SetScaleMode(platform::Scale::Pixels);
    SetupTurn(True);
}

// Minutes are read before seconds; equal readings leave the generator's sequence alone.
void GAMESTUFF::SeedRandom() {
    const int minutes = platform::CurrentClock().Now().minute;
    const int seconds = platform::CurrentClock().Now().second;
    for (int i = std::abs(seconds - minutes); i > 0; --i) platform::Randomize();
}
