#include "platform/ProgramEnd.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {
std::function<void()> endHandler;
}  // namespace

void SetEndProgramHandler(std::function<void()> handler) {
    endHandler = std::move(handler);
}

void EndProgram() {
    if (endHandler) {
        endHandler();
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // At once: no event is handled after this, whatever handler or pump we are inside.
    _exit(0);
}

}  // namespace platform
