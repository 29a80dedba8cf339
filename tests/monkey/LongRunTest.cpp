// Game after game in one process: build, shoot, destroy, RESET. `make test` plays a few;
// `make soak` plays a thousand and requires the resident memory to stay put from the
// hundredth game on (LOBWERK_LONG_RUN_GAMES sets the number).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "monkey/Monkey.h"

namespace {

using namespace GAMESTUFF;

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

class LongRun : public testing_support::GameFixture {};

TEST_F(LongRun, GameAfterGameEndsInADestructionAndLeavesMemoryAsItWas) {
    const char* asked = std::getenv("LOBWERK_LONG_RUN_GAMES");
    const long games = asked != nullptr && *asked != '\0' ? std::strtol(asked, nullptr, 10) : 20;
    monkey::SeededRandom draws(7);
    platform::SetRandom(&draws);
    clock.waitStep = 0.1;

    long residentAtTenth = 0;
    form().Show();  // the window's paints are part of every game
    form().mnuGameNew_Click();
    for (long game = 1; game <= games; ++game) {
        // Straight up: the shell falls back onto the tank that fired it, long after the guard
        // that keeps a shell from striking its own tank at the muzzle.
        ASSERT_TRUE(form().scrAngle.SetValue(0));
        const int redBefore = static_cast<int>(platform::Val(form().lblRedScore.Caption()));
        const int blueBefore = static_cast<int>(platform::Val(form().lblBlueScore.Caption()));
        const bool redMoves = RedsTurn == True;
        form().cmdFire_Click();
        ASSERT_EQ(Firing, True) << "game " << game;
        for (int tick = 0; tick < 1000 && Firing == True; ++tick) form().tmTimer.TickNow();
        ASSERT_EQ(form().cmdFire.Caption(), "RESET") << "game " << game << " ended no tank";
        EXPECT_EQ(platform::Val(form().lblRedScore.Caption()), redBefore + (redMoves ? 0 : 1));
        EXPECT_EQ(platform::Val(form().lblBlueScore.Caption()), blueBefore + (redMoves ? 1 : 0));
        form().cmdFire_Click();  // RESET: the next game, the destroyed side to move
        ASSERT_EQ(RedsTurn, redMoves ? True : False);
        if (game == games / 10) residentAtTenth = ResidentKilobytes();
    }
    const long residentAtEnd = ResidentKilobytes();
    platform::SetRandom(&random);
    std::cout << "long run: " << games << " games; resident memory " << residentAtTenth
              << " kB at game " << games / 10 << ", " << residentAtEnd << " kB at game " << games
              << std::endl;
    if (games >= 1000) {
        EXPECT_LE(residentAtEnd, residentAtTenth + residentAtTenth / 100)
            << "memory grows from game to game";
    }
}

}  // namespace
