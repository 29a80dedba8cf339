// A stand-in for the game's start-up (on the toolkit's offscreen platform), copied by the folder
// test into folders of awkward names: it finds its sound folder as the game does, writes it into
// the file named by its second argument, plays the cue named by its first through the real device,
// and stays until its standard input closes, so that the cue can play out.
#include <cstdio>
#include <fstream>

#include "game/GAMESTUFF.h"
#include "platform/Services.h"
#include "platform/sound/Sound.h"
#include "platform/window/Application.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    platform::Application app(argc, argv);  // as the game has one when it finds its folder
    GAMESTUFF::SoundDir = platform::CueFolder() + platform::FolderSeparator();
    std::ofstream(argv[2], std::ios::binary) << GAMESTUFF::SoundDir;
    GAMESTUFF::PlayWave(argv[1]);
    while (std::getchar() != EOF) {
    }
    return 0;
}
