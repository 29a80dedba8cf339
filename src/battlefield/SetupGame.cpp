// Interim: the battlefield is being built.
#include "app/frmTank.h"

void frmTank::SetupGame() {}

void GAMESTUFF::SeedRandom() {}
