#include "game/GAMESTUFF.h"

#include <cmath>

#include "platform/sound/Sound.h"

namespace GAMESTUFF {

Flag GameOn = False;
Flag Firing = False;
Flag Paused = False;
Flag RedsTurn = False;
AimData RedAim;
AimData BlueAim;
double PivotX = 0;
double PivotY = 0;
double VelX = 0;
double VelY = 0;
std::string SoundDir;

AimData& MoversAim() {
    return RedsTurn == True ? RedAim : BlueAim;
}

// pi to exactly these digits, and the quotient formed before the product: the barrel's tip and
// the shell's velocity depend on the last bits.
double SinDeg(double a) {
    return std::sin((3.14159265358979 / 180) * a);
}
double CosDeg(double a) {
    return std::cos((3.14159265358979 / 180) * a);
}

void PlayWave(const std::string& cue) {
    platform::CurrentSoundDevice().Play(SoundDir + cue + ".WAV");
}

void Refuse() {
    PlayWave("NEGATIVE");
}

}  // namespace GAMESTUFF
