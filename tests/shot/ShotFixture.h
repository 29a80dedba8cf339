#pragma once
// A hand-made battlefield: sky over flat ground at a known row, the tanks at known places, and
// a shell that can be put anywhere with any velocity.
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <functional>

#include "support/GameFixture.h"

namespace shot_testing {

using namespace GAMESTUFF;

// A clock whose waits can run something the first time (a menu command during the
// explosion's second, say) and look at the field while the wait lasts.
class HookedClock : public testing_support::FakeClock {
public:
    std::function<void()> onFirstWait;
    void WaitForEvents(double maxSeconds) override {
        if (waits == 0 && onFirstWait) onFirstWait();
        FakeClock::WaitForEvents(maxSeconds);
    }
};

class ShotFixture : public testing_support::GameFixture {
protected:
    ShotFixture() { platform::SetClock(&hooked); }

    // Sky everywhere, ground green from `groundRow` down (none when it lies below the field),
    // committed as the landscape; tanks at their places, drawn; Red to move, a game on.
    void BuildField(int groundRow, int redLeft, int redTop, int blueLeft, int blueTop) {
        auto& field = form().pctField;
        field.ClearPicture();
        field.SetBackColor(kSkyCyan);
        if (groundRow < 465) field.FilledBox(0, groundRow, 782, 464, kGroundGreen);
        field.SetPictureToImage();
        form().TankRed.Move(redLeft, redTop);
        form().TankBlue.Move(blueLeft, blueTop);
        GameOn = True;
        RedAim = {30, 300};
        BlueAim = {-30, 300};
        form().SetupTurn(True);  // the bars take Red's aim; each change draws the tanks
        form().TankFresh();
        sound.Clear();
    }

    // A shell in flight that is at pixel (x, y) once the next step has moved it.
    // The bars show the aim of the side that fired, as after a real launch.
    void ShellAt(double x, double y, double velX, double velY, std::int16_t ticksSoFar = 20) {
        form().SetupTurn(RedsTurn);
        sound.Clear();
        form().ShotX = x * 15 - velX / 5;
        form().ShotY = y * 15 + velY / 5;
        VelX = velX;
        VelY = velY;
        form().Ticks = ticksSoFar;
        form().JustFired = False;
        Firing = True;
        form().tmTimer.SetEnabled(true);
    }

    void Step() { form().tmTimer.TickNow(); }

    // A key typed on the shown window, as a player presses it, to whichever control has the
    // focus (the playfield, once the window has opened).
    void PressKey(Qt::Key key) {
        ShowWindow();
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    void ShowWindow() {
        if (form().Window()->isVisible()) return;
        form().Show();
        QApplication::setActiveWindow(form().Window());
        QApplication::processEvents();
    }

    // What the readout box shows after printing `text` itself.
    platform::Picture Readout(const std::string& text) {
        platform::PictureBoxStyle s;
        s.backColor = platform::WindowColour();
        s.foreColor = platform::WindowTextColour();
        s.border = true;
        platform::PictureBox box(form(), form(), "reference", {120, 240, 975, 255}, s);
        box.SetScaleMode(platform::Scale::Twips);
        box.Cls();
        box.Print(text);
        return box.Snapshot();
    }

    HookedClock hooked;
};

}  // namespace shot_testing
