// The two scroll bars and the arrow keys by which the side to move aims; the space bar fires.
#include <cstdlib>
#include <limits>
#include <string>

#include "app/frmTank.h"

using namespace GAMESTUFF;

namespace {

// The held key's rule: Down and Up move the power bar one step a press and a repeat, and
// kFastPowerStep steps a repeat from the key's kFastFromRepeat-th repeat on. Left and Right move
// the angle one degree a press and a repeat, however long the key is held.
constexpr std::int16_t kFastFromRepeat = 100;
constexpr std::int16_t kFastPowerStep = 5;

}  // namespace

void frmTank::scrAngle_Change() {
    lblAng.SetCaption(std::to_string(90 - std::abs(static_cast<int>(scrAngle.Value()))));
    SetData();
}

void frmTank::scrPower_Change() {
    // Outside a game the power bar only moves: no readout, no store, no cue.
    if (GameOn != True) return;
    lblPow.SetCaption(std::to_string(scrPower.Value()));
    SetData();
}

// Both fields are taken from the bars every time, whichever bar changed.
void frmTank::SetData() {
    if (GameOn == False || Firing == True) {
        Refuse();
        return;
    }
    AimData& aim = MoversAim();
    aim.Angle = scrAngle.Value();
    aim.Power = scrPower.Value();
    TankFresh();
}

// A step that would leave a bar's range fails and is skipped: the bar keeps its value and
// raises nothing. The key handler itself tests no game state; the change events decide.
void frmTank::pctField_KeyDown(std::int16_t KeyCode, std::int16_t /*Shift*/) {
    if (KeyHeld == True) {
        // The count stops at the largest 16-bit value: the increment past it fails.
        if (Repeats < std::numeric_limits<std::int16_t>::max()) ++Repeats;
    } else {
        Repeats = 0;
    }
    KeyHeld = True;

    if (KeyCode == platform::kKeyLeft) {
        scrAngle.SetValue(scrAngle.Value() - 1);
    } else if (KeyCode == platform::kKeyRight) {
        scrAngle.SetValue(scrAngle.Value() + 1);
    }

    const int step = Repeats >= kFastFromRepeat ? kFastPowerStep : 1;
    if (KeyCode == platform::kKeyDown) {
        scrPower.SetValue(scrPower.Value() - step);
    } else if (KeyCode == platform::kKeyUp) {
        scrPower.SetValue(scrPower.Value() + step);
    }

    if (KeyCode == platform::kKeySpace) cmdFire_Click();
}

void frmTank::pctField_KeyUp(std::int16_t /*KeyCode*/, std::int16_t /*Shift*/) {
    KeyHeld = False;
}
