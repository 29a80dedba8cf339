#include "app/frmTank.h"
#include "assets/Icon.h"
#include "platform/Application.h"
#include "platform/DesktopIdentity.h"
#include "platform/Display.h"

int main(int argc, char** argv) {
    // Before the toolkit starts: without a display it would abort with a message of its own,
    // and the scale it shows the window at is read from the environment when it starts.
    if (!platform::PrepareDisplay()) return 1;
    platform::Application app(argc, argv);
    platform::SetDesktopIdentity(LOBWERK_APP_ID, {16, 32, 48, 64, 128, 256}, assets::IconPicture);
    return Main();
}
