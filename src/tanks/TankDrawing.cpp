// Interim: tank drawing is being built.
#include "app/frmTank.h"

void frmTank::TankFresh() {}
void frmTank::DrawTank(std::int16_t, std::int16_t) {}
void frmTank::Flash(platform::PictureBox&) {}
