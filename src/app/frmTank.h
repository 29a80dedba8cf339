#pragma once
// The one window of the game, and the map of everything it does: each group of methods below
// is defined in the folder of the subsystem that owns it. The window itself is the platform's
// (platform/window/), and so are the controls it is built of (platform/controls/).
#include <cstdint>
#include <string>

#include "game/GAMESTUFF.h"
#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

class frmTank : public platform::Form {
public:
    using Flag = GAMESTUFF::Flag;

    frmTank();
    ~frmTank() override;

    // ----- Controls, in the order they are created: an earlier one lies in front of a later one.
    platform::PictureBox Coordinate;  // the shell's position readout
    platform::Timer tmTimer;          // the flight step
    platform::CommandButton cmdFire;  // "FIRE!!!" or "RESET"
    platform::HScrollBar scrAngle;
    platform::HScrollBar scrPower;
    platform::PictureBox pctField;  // the playfield
    platform::PictureBox BDead;     // hidden sprite holders inside the playfield
    platform::PictureBox RDead;
    platform::PictureBox BDie;
    platform::PictureBox RDie;
    platform::PictureBox TankBlue;  // its Left and Top are the blue tank's place
    platform::PictureBox TankRed;   // its Left and Top are the red tank's place
    platform::Label lblPause;
    platform::Label lblStat;  // the status line: text by Inscript, turn colour by SetupTurn
    platform::Label lblRedScore;
    platform::Label lblRed;
    platform::Label lblBlueScore;
    platform::Label lblBlue;
    platform::Image imgScores;
    platform::Image imgOutset;
    platform::Image imgInset;
    platform::Label lblAngle;
    platform::Label lblAng;  // angle readout
    platform::Label lblPower;
    platform::Label lblPow;  // power readout

    // ----- Window fields.
    double ShotX = 0;  // the shell's position in twips
    double ShotY = 0;
    Flag RedLost = GAMESTUFF::False;    // the tank destroyed last was Red's
    Flag JustFired = GAMESTUFF::False;  // set at a launch, cleared by the first flight step
    Flag KeyHeld = GAMESTUFF::False;    // a key is held on the playfield
    long FieldsBuilt = 0;  // battlefields drawn so far: tells the destruction's wait of a new one

    // ----- Counters that the handlers keep from one call to the next.
    std::int16_t Repeats = 0;          // pctField_KeyDown: auto-repeats of the held key
    std::int16_t Ticks = 0;            // tmTimer_Timer: flight steps since the launch
    Flag ShotOver = GAMESTUFF::False;  // tmTimer_Timer: the flight ends in this step

    // ----- app/: start-up, the window, its menu, the status line, credits and exit.
    void Form_Load();
    // The status line's text only; its colour is the turn's, set in SetupTurn (game/TurnFlow.cpp).
    void Inscript(const std::string& Message);
    void mnuGameCredits_Click();
    void mnuGameExit_Click();

    // ----- app/: the bevelled frames.
    void Form_Paint();

    // ----- game/: the turn cycle and the menu commands.
    void SetupTurn(Flag RedTurn);  // whose turn: the bars, the status line's text and colour
    void mnuGameNew_Click();
    void mnuGamePause_Click();
    void mnuGameEnd_Click();
    void cmdFire_Click();

    // ----- battlefield/: a new field and a new game.
    void SetupGame();

    // ----- tanks/: drawing the tanks.
    void TankFresh();
    void DrawTank(std::int16_t Angle, std::int16_t Length);
    void Flash(platform::PictureBox& Obj);

    // ----- tanks/: aiming.
    void scrAngle_Change();
    void scrPower_Change();
    void SetData();
    void pctField_KeyDown(std::int16_t KeyCode, std::int16_t Shift);
    void pctField_KeyUp(std::int16_t KeyCode, std::int16_t Shift);

    // ----- shot/: launch, flight and destruction.
    void FireShell();  // the launch: the fire branch of cmdFire_Click once nothing refuses it
    void tmTimer_Timer();
    void KillTank(Flag RedKill);

private:
    void BuildMenu();
    void WireEvents();
};

// The start-up procedure: sets the sound folder and shows the window until it closes.
int Main();
