/*
 * Gives each test a loaded window in a known state. Module variables are reset and the fakes
 * installed before the form is created, so its start-up code already meets them.
 */
#include "support/GameFixture.h"

#include <QApplication>
#include <QMainWindow>

namespace testing_support {

void ResetModuleState() {
    using namespace GAMESTUFF;
    GameOn = False;
    Firing = False;
    Paused = False;
    RedsTurn = False;
    RedAim = AimData{};
    BlueAim = AimData{};
    PivotX = PivotY = 0;
    VelX = VelY = 0;
    SoundDir = kSoundDir;
}

std::vector<std::string> Waves(const std::vector<std::string>& cues) {
    std::vector<std::string> paths;
    for (const std::string& cue : cues) paths.push_back(kSoundDir + cue + ".WAV");
    return paths;
}

GameFixture::GameFixture() {
    ResetModuleState();
    platform::SetClock(&clock);
    platform::SetRandom(&random);
    platform::SetMessageBox(&messages);
    platform::SetEndProgramHandler([this] { programEnded = true; });
    form_ = std::make_unique<frmTank>();
    form_->Resize(1024, 768);
    form_->Load();
}

void GameFixture::ShowActive() {
    form_->Show();
    QApplication::setActiveWindow(form_->Window());
    QApplication::processEvents();
}

GameFixture::~GameFixture() {
    // The form is destroyed while the fakes are still installed, so whatever it calls on the way
    // out reaches them. The end handler captures this fixture and so must be removed before it
    // goes.
    form_.reset();
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    platform::SetMessageBox(nullptr);
    platform::SetEndProgramHandler(nullptr);
}

}  // namespace testing_support
