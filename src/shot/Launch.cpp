// Interim: the launch is being built.
#include "app/frmTank.h"

void frmTank::FireShell() {}
GAMESTUFF::Velocity GAMESTUFF::ShotVelocity() { return {}; }
