#pragma once
// The game's palette. Every drawing of the playfield uses these exact colours, and the shell
// finds the ground and the tanks by reading them back; the sprites and the icon are drawn in
// them too. Plain values with no toolkit behind them, so that the game, the sprites, the icon
// tool and the tests all take them from here.
#include "platform/Colour.h"

namespace assets::palette {

constexpr platform::Colour kSkyCyan = platform::RGB(0, 255, 255);
constexpr platform::Colour kGroundGreen = platform::RGB(0, 255, 0);
constexpr platform::Colour kRedTank = platform::RGB(255, 0, 0);
constexpr platform::Colour kBlueTank = platform::RGB(0, 0, 255);
constexpr platform::Colour kShellOrange = platform::RGB(255, 175, 0);
constexpr platform::Colour kBevelGrey = platform::RGB(125, 125, 125);
constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);
constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);

}  // namespace assets::palette
