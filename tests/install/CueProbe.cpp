// Tells whether the first sound SDL's disk audio driver has written is a cue file's samples in
// full: the program played that very file, not its fallback sound, and nothing came before it.
//
//   cue_probe OUTPUT.raw CUE.WAV     exit 0 once heard (waits up to 20 s), 1 if not
#include <cstdio>
#include <string>

#include "SoundTestSupport.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cue_probe OUTPUT.raw CUE.WAV\n");
        return 2;
    }
    std::string why;
    const std::optional<soundtest::Wave> cue = soundtest::ReadWave(argv[2], &why);
    if (!cue) {
        std::fprintf(stderr, "cue_probe: %s: %s\n", argv[2], why.c_str());
        return 2;
    }
    soundtest::Recording output(argv[1]);
    const bool heard = output.WaitUntil(
        [&] { return output.FindPlayed(cue->samples, 0).has_value(); }, std::chrono::seconds(20));
    if (heard) return 0;
    std::fprintf(stderr, "cue_probe: %s was not played; %zu frames written, %s\n", argv[2],
                 output.Frames(), output.SoundsAfter(0) ? "some sound" : "all silent");
    return 1;
}
