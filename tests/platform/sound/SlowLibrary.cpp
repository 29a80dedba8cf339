// A stand-in for the sound library that takes half a second to load, as on a slow or busy
// machine: its constructor sleeps. It has none of the library's functions.
#include <time.h>

namespace {

__attribute__((constructor)) void LoadSlowly() {
    timespec half{0, 500'000'000};
    while (nanosleep(&half, &half) != 0) {
    }
}

}  // namespace
