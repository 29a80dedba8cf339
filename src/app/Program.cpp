// Start-up, the status line, the credits and the end of the program.
#include "app/frmTank.h"
#include "platform/Services.h"
#include "platform/sound/Sound.h"

using namespace GAMESTUFF;

int Main() {
    // The folder separator goes on unconditionally: a program at the root gets two in a row,
    // which the file system reads as one.
    SoundDir = platform::CueFolder() + platform::FolderSeparator();
    frmTank form;
    return form.ShowModal();
}

void frmTank::Form_Load() {
    Inscript("PRESS F2 TO BEGIN A NEW GAME");
}

// The colour the line is written in is not set here: it starts as StatusStyle's (frmTank.cpp),
// SetupTurn (game/TurnFlow.cpp) gives it the colour of the side to move, and every later
// message keeps it.
void frmTank::Inscript(const std::string& Message) {
    lblStat.SetCaption(Message);
}

void frmTank::mnuGameCredits_Click() {
    platform::MsgBox(
        "Dorvane.\r\n"
        "\r\n"
        "Please send all complaints to:\r\n"
        "Dorvane Softworks, 14 Quarry Lane\r\n"
        "Fernbridge FB7 2LW",
        "Lobwerk");
}

void frmTank::mnuGameExit_Click() {
    platform::EndProgram();
}
