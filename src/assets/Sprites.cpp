/*
 * Turns tables of letters into the pictures of the tanks, their explosions and their wrecks, and
 * builds a cursor that shows nothing. Red and Blue share each table; a picture function pairs it
 * with its own colour map and passes both to FromRows, which builds a new picture at every call.
 * The frmTank constructor loads the results into the sprite holders, and the icon reuses the red
 * tank.
 */
#include "assets/Sprites.h"

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>

#include "assets/Palette.h"
#include "platform/Colour.h"

namespace assets {

namespace {

using platform::Colour;
using platform::RGB;
using namespace palette;

// Pixels are appended row by row, but the width is simply that of the last row, so all rows must
// be equally long. A letter without a colour in the map makes at() throw std::out_of_range.
platform::Picture FromRows(std::initializer_list<const char*> rows,
                           const std::map<char, Colour>& colours) {
    platform::Picture pic;
    for (const char* row : rows) {
        const std::string r(row);
        pic.width = static_cast<int>(r.size());
        for (char ch : r) pic.pixels.push_back(colours.at(ch));
        ++pic.height;
    }
    return pic;
}

// clang-format off
// A dome on sky: '#' is the tank's colour.
const std::initializer_list<const char*> kTankRows = {
    ".....######.....",
    "...##########...",
    "..############..",
    ".##############.",
    "################",
    "################",
};

// The explosion: flames over the tank's last row. 'T' is the destroyed tank's colour.
const std::initializer_list<const char*> kExplosionRows = {
    "................",
    "................",
    "......R.........",
    ".......R........",
    ".......R........",
    "..RR...R...R....",
    "...RR.RoR...R...",
    "...RoRRoR...RR..",
    "..RoYooYoR.RoTR.",
    ".RoYYYYTYoRoYTT.",
    "TRoTYYTTTToYTTTT",
    "TTTTTTTTTTTTTTTT",
};

// Sixteen by six like the dome, so a wreck covers exactly the area of the tank it replaces.
const std::initializer_list<const char*> kWreckRows = {
    "................",
    "................",
    ".............T..",
    ".......T.....TT.",
    "T..T..TTTT..TTTT",
    "TTTTTTTTTTTTTTTT",
};
// clang-format on

// The flames' own orange, not the shell's.
constexpr Colour kOrange = RGB(255, 128, 64);

}  // namespace

// The corners must be exactly kSkyCyan: they match the field's background, and the icon drops them
// by comparing with that colour.
platform::Picture TankRedPicture() {
    return FromRows(kTankRows, {{'.', kSkyCyan}, {'#', kRedTank}});
}
platform::Picture TankBluePicture() {
    return FromRows(kTankRows, {{'.', kSkyCyan}, {'#', kBlueTank}});
}

// The red explosion was painted with a slightly different sky and yellow; it keeps them.
platform::Picture RDiePicture() {
    return FromRows(kExplosionRows, {{'.', RGB(0, 248, 255)},
                                     {'R', kRedTank},
                                     {'o', kOrange},
                                     {'Y', RGB(255, 248, 0)},
                                     {'T', kRedTank}});
}

// Only 'T' follows the tank; the 'R' flames are red for Blue as well.
platform::Picture BDiePicture() {
    return FromRows(kExplosionRows, {{'.', kSkyCyan},
                                     {'R', kRedTank},
                                     {'o', kOrange},
                                     {'Y', RGB(255, 255, 0)},
                                     {'T', kBlueTank}});
}

platform::Picture RDeadPicture() {
    return FromRows(kWreckRows, {{'.', kSkyCyan}, {'T', kRedTank}});
}
platform::Picture BDeadPicture() {
    return FromRows(kWreckRows, {{'.', kSkyCyan}, {'T', kBlueTank}});
}

// A screen pixel ANDed with one and then XORed with zero keeps its value, so the field shows
// through unchanged.
platform::MonoCursor InvisibleCursor() {
    platform::MonoCursor c;
    c.width = 32;
    c.height = 32;
    c.hotX = 0;
    c.hotY = 0;
    c.andMask.assign(32 * 32, true);
    c.xorMask.assign(32 * 32, false);
    return c;
}

}  // namespace assets
