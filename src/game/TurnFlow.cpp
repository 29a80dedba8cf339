// The turn cycle and the menu commands that drive a game from outside the aiming and the flight.
#include "app/frmTank.h"

using namespace GAMESTUFF;

// Order matters: the record is copied before the first bar is set, because setting a bar stores
// both bars into the record of the side to move.
void frmTank::SetupTurn(Flag RedTurn) {
    RedsTurn = RedTurn;
    const AimData aim = RedTurn != False ? RedAim : BlueAim;
    if (RedTurn != False) {
        Inscript("Red's Turn");
        lblStat.SetForeColor(kRedTank);
    } else {
        Inscript("Blue's Turn");
        lblStat.SetForeColor(kBlueTank);
    }
    scrAngle.SetValue(aim.Angle);
    scrPower.SetValue(aim.Power);
}

void frmTank::mnuGameNew_Click() {
    SetupGame();
}

void frmTank::mnuGamePause_Click() {
    if (GameOn == False || Firing == True) {
        Refuse();
        return;
    }
    Paused = Not(Paused);
    lblPause.SetVisible(Paused != False);
}

// Clears the playfield back to the landscape the game was built on; the game itself goes on.
void frmTank::mnuGameEnd_Click() {
    pctField.Cls();
    Inscript("PRESS F2 TO BEGIN A NEW GAME");
}

void frmTank::cmdFire_Click() {
    if (cmdFire.Caption() == "RESET") {
        // No flag is tested: the side destroyed last opens the next game.
        SetupGame();
        SetupTurn(RedLost);
        cmdFire.SetCaption("FIRE!!!");
        return;
    }
    if (GameOn == False || Paused == True || Firing == True) {
        Refuse();
        return;
    }
    FireShell();
}
