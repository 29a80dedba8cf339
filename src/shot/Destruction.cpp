// Interim: the destruction is being built.
#include "app/frmTank.h"

void frmTank::KillTank(Flag) {}
void GAMESTUFF::Delay(std::int16_t) {}
