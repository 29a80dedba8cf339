// The destruction of a tank: the score, the explosion, the wait and the wreck.
#include <cmath>

#include "app/frmTank.h"
#include "platform/Services.h"

using namespace GAMESTUFF;

namespace {

// To the nearest whole pixel, halves to the even one.
int RoundedPixel(double v) {
    return static_cast<int>(platform::RoundHalfEven(v));
}

}  // namespace

// In this order: the point and the end of the game come first, so that whatever runs during
// the one-second wait already finds the game over.
void frmTank::KillTank(Flag RedKill) {
    const bool red = RedKill == True;
    platform::Label& score = red ? lblBlueScore : lblRedScore;
    platform::PictureBox& explosion = red ? RDie : BDie;
    platform::PictureBox& wreck = red ? RDead : BDead;
    platform::PictureBox& tank = red ? TankRed : TankBlue;

    PivotX = tank.Left();
    PivotY = tank.Top();
    RedLost = RedKill;
    GameOn = False;
    score.SetCaption(platform::Format(platform::Val(score.Caption()) + 1, "0000"));

    const double W = tank.Width();
    const double H = tank.Height();
    pctField.SetForeColor(kSkyCyan);
    pctField.FilledBox(PivotX, PivotY - 300, PivotX + W, PivotY + H);
    pctField.BitBlt(RoundedPixel(PivotX), RoundedPixel(PivotY - H), RoundedPixel(W),
                    RoundedPixel(2 * H), explosion, 0, 0);
    PlayWave(red ? "REDHIT" : "BLUEHIT");

    const long field = FieldsBuilt;
    Delay(1);

    // A New Game chosen during the wait has drawn a field of its own, and the explosion went
    // with the old one. A box and a wreck drawn now would land on the new game's field, where
    // the shell's hit test would take the wreck for a tank.
    if (FieldsBuilt == field) {
        pctField.FilledBox(PivotX, PivotY - 15, PivotX + W, PivotY + H);
        pctField.BitBlt(RoundedPixel(PivotX), RoundedPixel(PivotY), RoundedPixel(W),
                        RoundedPixel(H), wreck, 0, 0);
    }
    cmdFire.SetCaption("RESET");
}

// Runs the program's events until the clock has advanced by Seconds, sleeping between them.
// The clock starts again at 0 at midnight, and may be set back by hand: only its forward
// movement counts, so the wait always ends after its full length, across midnight too.
void GAMESTUFF::Delay(std::int16_t Seconds) {
    platform::Clock& clock = platform::CurrentClock();
    const double start = clock.SecondsSinceMidnight();
    const float end = static_cast<float>(start + Seconds);
    double previous = start;
    double now = start;  // start plus the time that has passed
    while (static_cast<float>(now) < end) {
        clock.WaitForEvents(end - now);
        const double reading = clock.SecondsSinceMidnight();
        double step = reading - previous;
        if (step < -43200.0) step += 86400.0;  // past midnight
        if (step > 0) now += step;
        previous = reading;
    }
}
