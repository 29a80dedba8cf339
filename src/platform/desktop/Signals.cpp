/*
 * Sets how the whole process treats SIGPIPE.
 */
#include "platform/desktop/Signals.h"

#include <csignal>

namespace platform {

// Child programs inherit the ignored signal, even across exec.
void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
