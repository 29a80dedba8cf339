// Every cue a player can cause, by the file it is played from: the program's folder, the cue's
// name and the upper-case extension, handed whole to the sound device.
#include <gtest/gtest.h>

#include <functional>

#include "ShotFixture.h"

using namespace shot_testing;
using Paths = std::vector<std::string>;

namespace {

class CueFilesTest : public ShotFixture {};

TEST_F(CueFilesTest, EachCueIsPlayedFromItsFileInTheProgramsFolder) {
    struct Case {
        const char* what;
        std::function<void()> setUp;  // from a hand-made field, Red to move
        std::function<void()> act;
        Paths played;
    };
    const Case cases[] = {
        {"a refused fire",
         [&] { GameOn = False; },
         [&] { PressKey(Qt::Key_Space); },
         {"/srv/lobwerk t\xE9st/NEGATIVE.WAV"}},
        {"Red fires", [] {}, [&] { PressKey(Qt::Key_Space); }, {"/srv/lobwerk t\xE9st/REDGUN.WAV"}},
        {"Blue fires with the extra cue",
         [&] {
             form().SetupTurn(False);
             random.Queue({0.7f});
         },
         [&] { PressKey(Qt::Key_Space); },
         {"/srv/lobwerk t\xE9st/FIRE.WAV", "/srv/lobwerk t\xE9st/BLUEGUN.WAV"}},
        {"the shell lands",
         [&] { ShellAt(400, 306, 0, -100); },
         [&] { Step(); },
         {"/srv/lobwerk t\xE9st/GREENHIT.WAV"}},
        {"Red is destroyed",
         [&] { ShellAt(208, 301, 0, -100); },
         [&] { Step(); },
         {"/srv/lobwerk t\xE9st/REDHIT.WAV"}},
        {"Blue is destroyed",
         [&] { ShellAt(608, 301, 0, -100); },
         [&] { Step(); },
         {"/srv/lobwerk t\xE9st/BLUEHIT.WAV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form().cmdFire.SetCaption("FIRE!!!");
        Firing = False;
        form().tmTimer.SetEnabled(false);
        BuildField(308, 200, 300, 600, 300);
        c.setUp();
        sound.Clear();
        c.act();
        EXPECT_EQ(sound.Paths(), c.played);
    }
}

}  // namespace
