// The launch of a shell from the tank of the side to move.
#include <cmath>

#include "app/frmTank.h"
#include "platform/Services.h"

using namespace GAMESTUFF;
using platform::Scale;

Velocity GAMESTUFF::ShotVelocity() {
    const AimData& aim = MoversAim();
    const double angle = aim.Angle;
    const double power = aim.Power;
    return Velocity{SinDeg(angle) * power, CosDeg(angle) * power};
}

// In this order: the extra cue comes before the status text and the gun cue replaces it, and
// the timer starts only once the shell has its place and its velocity.
void frmTank::FireShell() {
    pctField.SetMousePointer(99);
    JustFired = True;
    if (std::floor(platform::Rnd() * 10.0f) == 7.0f) PlayWave("FIRE");
    Inscript("FIRE!!!");

    // The sprite holders lie inside the playfield, so their places now read in twips.
    pctField.SetScaleMode(Scale::Twips);
    const bool red = RedsTurn == True;
    platform::PictureBox& tank = red ? TankRed : TankBlue;
    ShotX = tank.Width() / 2 + tank.Left();
    ShotY = tank.Top() - 5;
    PlayWave(red ? "REDGUN" : "BLUEGUN");
    pctField.SetScaleMode(Scale::Pixels);

    const Velocity v = ShotVelocity();
    VelX = v.X;
    VelY = v.Y;
    tmTimer.SetEnabled(true);
    Firing = True;
}
