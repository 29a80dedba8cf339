#include "app/frmTank.h"
#include "assets/Icon.h"
#include "platform/Application.h"
#include "platform/DesktopIdentity.h"
#include "platform/Display.h"
#include "platform/Fonts.h"
#include "platform/Memory.h"
#include "platform/Signals.h"

int main(int argc, char** argv) {
    platform::ReturnLargeBlocksWhenFreed();
    // Before the display check opens the first connection to the display.
    platform::IgnoreBrokenPipes();
    // Next, so that reading the font configuration overlaps the display check and the
    // toolkit's start.
    platform::StartLoadingFonts();
    // Before the toolkit starts: without a display it would abort with a message of its own,
    // and the scale it shows the window at is read from the environment when it starts.
    if (!platform::PrepareDisplay()) return 1;
    platform::Application app(argc, argv);
    platform::SetDesktopIdentity(LOBWERK_APP_ID, {16, 32, 48, 64, 128, 256}, assets::IconPicture);
    return Main();
}
