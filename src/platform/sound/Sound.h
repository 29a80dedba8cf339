#pragma once
// Sound output: play one wave file now, without waiting for it. This folder owns all of it: the
// device interface and the choice of device (here), the real device over SDL2_mixer, loaded at
// run time on a worker thread of its own (SoundSdl), the cue file's look-up beside the program
// or in its data folder (SoundLookup) and the built-in alert tone (SoundTone).
//
// The promises every device keeps:
//  - Play returns at once; the sound plays on outside the caller's thread.
//  - A new Play stops the cue of this program that is still sounding.
//  - A file that is missing, cannot be decoded, is cut short or holds no samples plays a
//    default alert sound instead. A complete file plays, however short.
//  - No audio device (or no sound server) means silence and nothing else.
//  - Nothing of the audio system is loaded before the program's first frame or its first cue,
//    whichever comes first.
#include <string>

namespace platform {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void Play(const std::string& path) = 0;
    // Gets ready for the first cue without playing anything, and returns at once. A device
    // with nothing to get ready does nothing.
    virtual void Prepare() {}
};

// The device in use: the real one unless a test has put another in its place.
SoundDevice& CurrentSoundDevice();

// Replaces the device (tests swap in a recorder); nullptr brings back the real one.
void SetSoundDevice(SoundDevice* device);

// Has the device in use get ready for the first cue in the background: the real one loads the
// sound libraries and opens the audio output on its own thread. The program asks once its first
// frame is on the screen, so that the first cue comes as promptly as any later one while the
// window never waits for the sound.
void PrepareSound();

// The folder this program's cues are played from, without a trailing separator: the folder of
// its real file when the cues lie there, else the data folder its build put them in, found
// from the same place (SoundLookup's CueFolders).
std::string CueFolder();

// The path separator of this platform, appended after a folder.
char FolderSeparator();

}  // namespace platform
