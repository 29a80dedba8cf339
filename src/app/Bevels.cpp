// Interim: the bevels are being built.
#include "app/frmTank.h"

void frmTank::Form_Paint() {}
void GAMESTUFF::Frame3D(platform::Surface&, platform::Control&, std::int16_t) {}
