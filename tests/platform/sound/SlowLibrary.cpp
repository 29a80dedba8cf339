// A stand-in for the sound library that takes a second and a half to load, as on a slow or busy
// machine, and so longer than the exit waits for the sound: its constructor sleeps. It has none
// of the library's functions.
#include <time.h>

namespace {

__attribute__((constructor)) void LoadSlowly() {
    timespec left{1, 500'000'000};
    while (nanosleep(&left, &left) != 0) {
    }
}

}  // namespace
