#pragma once
// A fresh window with the module state back at its start values, and the clock, the random
// generator, the sound device and the message box replaced by fakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frmTank.h"
#include "support/Fakes.h"
#include "support/SoundRecorder.h"

namespace testing_support {

// The program's folder as the tests give it: a space and a byte that is not UTF-8 in it, as a
// folder on a real disk may have.
inline const std::string kSoundDir = "/srv/lobwerk t\xE9st/";

// Every module variable back to zero, False or empty, as at program start; SoundDir is
// kSoundDir.
void ResetModuleState();

// The files that sound the cues named, in the order given: each a wave file in kSoundDir.
std::vector<std::string> Waves(const std::vector<std::string>& cues);

class GameFixture : public ::testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    frmTank& form() { return *form_; }
    // Shows the window and makes it the active one, as when it opens on the desktop.
    void ShowActive();
    // The pixel at (x, y) of the playfield's image.
    platform::Colour Field(int x, int y) const { return form_->pctField.PixelAt(x, y); }

    FakeClock clock;
    FakeRandom random;
    FakeMessageBox messages;
    SoundRecorder sound;
    bool programEnded = false;

private:
    std::unique_ptr<frmTank> form_;
};

}  // namespace testing_support
