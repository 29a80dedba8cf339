#pragma once
// The module of shared state and common procedures. Everything here lives for the whole run and
// starts at zero, False or empty.
#include <cstdint>
#include <string>

#include "assets/Palette.h"
#include "platform/Colour.h"
#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

namespace GAMESTUFF {

// Flags are 16-bit integers holding True (-1) or False (0); Not is the bitwise complement.
using Flag = std::int16_t;
constexpr Flag True = -1;
constexpr Flag False = 0;
constexpr Flag Not(Flag f) {
    return static_cast<Flag>(~f);
}
constexpr Flag ToFlag(bool b) {
    return b ? True : False;
}

struct AimData {
    std::int16_t Angle = 0;  // -90..90 degrees from the vertical, positive to the right
    std::int16_t Power = 0;  // 0..1000
};

struct Velocity {
    double X = 0;  // positive to the right
    double Y = 0;  // positive upwards
};

// The palette, by the same names here as everywhere the game draws.
using namespace assets::palette;

extern Flag GameOn;    // a game is in progress
extern Flag Firing;    // a shell is in flight
extern Flag Paused;    // the game is paused; the fire command is refused
extern Flag RedsTurn;  // Red's turn; False means Blue's
extern AimData RedAim;
extern AimData BlueAim;
extern double PivotX;  // barrel pivot, or the destroyed tank's top-left corner (pixels)
extern double PivotY;
extern double VelX;  // the shell's velocity
extern double VelY;
extern std::string SoundDir;  // the cue folder (platform::CueFolder) and the folder separator

// The aim record of the side to move: RedAim on Red's turn, else BlueAim.
AimData& MoversAim();

// Sine and cosine of an angle in degrees.
double SinDeg(double a);
double CosDeg(double a);

// Plays a sound cue by name: the wave file of that name in SoundDir, without waiting.
void PlayWave(const std::string& cue);

// Answers a command that may not act now: the short buzz (the NEGATIVE cue), and nothing else.
void Refuse();

// Reseeds the random generator from the clock, |seconds - minutes| times.
void SeedRandom();

// The current player's launch velocity from the stored aim.
Velocity ShotVelocity();

// Waits for the clock to advance by Seconds while running pending events.
void Delay(std::int16_t Seconds);

// Draws a three-pixel bevel around a control on its container: style 0 sunken, 1 raised.
void Frame3D(platform::Surface& surface, platform::Control& control, std::int16_t style);

}  // namespace GAMESTUFF
