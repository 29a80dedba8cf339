#pragma once
// A sound device for tests: it plays nothing and remembers which cues the game asked for.
//
//     SoundRecorder sounds;  // from here on every cue goes to `sounds`
//     ... make the game fire ...
//     EXPECT_EQ(sounds.Cues(), std::vector<std::string>{"REDGUN"});
//
// Constructing a recorder installs it as the current sound device (platform::SetSoundDevice);
// destroying it puts the real device back. Keep one recorder alive at a time.
//
// A cue is recorded by its name: the file name without its folder and without the ".WAV"
// extension (in any letter case), so "/opt/lobwerk/bin/NEGATIVE.WAV" is recorded as "NEGATIVE".
// A path with some other extension is recorded with it, so a wrong extension shows in the test.
#include <mutex>
#include <string>
#include <vector>

#include "platform/Sound.h"

class SoundRecorder : public platform::SoundDevice {
public:
    SoundRecorder();
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void Play(const std::string& path) override;

    // The cues played since construction or the last Clear, oldest first.
    std::vector<std::string> Cues() const;
    void Clear();

private:
    mutable std::mutex mutex_;  // the game may play from another thread than the test's
    std::vector<std::string> cues_;
};
