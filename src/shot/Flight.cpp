// Interim: the flight is being built.
#include "app/frmTank.h"

void frmTank::tmTimer_Timer() {}
