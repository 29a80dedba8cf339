#include "app/frmTank.h"
#include "platform/Application.h"
#include "platform/Display.h"

int main(int argc, char** argv) {
    // Before the toolkit starts: without a display it would abort with a message of its own,
    // and the scale it shows the window at is read from the environment when it starts.
    if (!platform::PrepareDisplay()) return 1;
    platform::Application app(argc, argv);
    return Main();
}
