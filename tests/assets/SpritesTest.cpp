// The pictures in the hidden sprite holders, pixel by pixel, and the invisible cursor.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/Palette.h"
#include "assets/Sprites.h"
#include "support/GameFixture.h"

using namespace platform;
using namespace assets::palette;
using testing_support::GameFixture;

namespace {

// Checks the sprite holders against pictures written as rows of letters, and the cursor against
// its two masks. A Sprite joins a holder's name, its rows and a map from letter to colour, so the
// red and blue versions share their rows and differ only in the map. ExpectHolderShows compares
// the sizes first and then each pixel, which the test repeats for every holder.
class SpritesTest : public GameFixture {};

// The tank dome, written as the first and last tank column of each row.
struct RowSpan {
    int first, last;
};
const RowSpan kDome[6] = {{5, 10}, {3, 12}, {2, 13}, {1, 14}, {0, 15}, {0, 15}};

const std::vector<std::string> kExplosion = {
    "................", "................", "......R.........", ".......R........",
    ".......R........", "..RR...R...R....", "...RR.RoR...R...", "...RoRRoR...RR..",
    "..RoYooYoR.RoTR.", ".RoYYYYTYoRoYTT.", "TRoTYYTTTToYTTTT", "TTTTTTTTTTTTTTTT",
};

const std::vector<std::string> kWreck = {
    "................", "................", ".............T..",
    ".......T.....TT.", "T..T..TTTT..TTTT", "TTTTTTTTTTTTTTTT",
};

std::vector<std::string> DomeRows() {
    std::vector<std::string> rows;
    // Both ends of a span are filled: {3, 12} gives three dots, ten letters T and three dots.
    for (const RowSpan& span : kDome) {
        std::string row(16, '.');
        for (int x = span.first; x <= span.last; ++x) row[x] = 'T';
        rows.push_back(row);
    }
    return rows;
}

struct Sprite {
    const char* holder;
    std::vector<std::string> rows;
    std::map<char, Colour> colours;
};

// Every pixel of the holder, read back from its image, against the picture's letters.
void ExpectHolderShows(const PictureBox& box, const Sprite& s) {
    // The first row sets the width for all, so the rows of a picture must be equally long.
    const int w = static_cast<int>(s.rows[0].size());
    const int h = static_cast<int>(s.rows.size());
    EXPECT_EQ(box.Width(), w);
    EXPECT_EQ(box.Height(), h);
    // Width and Height above are the control's size, these the image's. A mismatch here returns
    // before any pixel is read.
    ASSERT_EQ(box.ImageWidth(), w);
    ASSERT_EQ(box.ImageHeight(), h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // at() throws for a letter without a colour, so the map must cover every letter in the
            // rows.
            EXPECT_EQ(box.PixelAt(x, y), s.colours.at(s.rows[y][x]))
                << "pixel " << x << "," << y << " ('" << s.rows[y][x] << "')";
        }
    }
}

TEST_F(SpritesTest, EveryHolderShowsItsPictureExactly) {
    // In the explosions R stays red for both tanks and T takes the tank's own colour, so in RDie
    // the two letters look the same.
    const Colour sky = kSkyCyan, red = kRedTank, blue = kBlueTank;
    const Colour orange = RGB(255, 128, 64);
    // The red explosion has its own, slightly different, sky and yellow.
    const Sprite sprites[] = {
        {"TankRed", DomeRows(), {{'.', sky}, {'T', red}}},
        {"TankBlue", DomeRows(), {{'.', sky}, {'T', blue}}},
        {"RDie",
         kExplosion,
         {{'.', RGB(0, 248, 255)}, {'R', red}, {'o', orange}, {'Y', RGB(255, 248, 0)}, {'T', red}}},
        {"BDie",
         kExplosion,
         {{'.', sky}, {'R', red}, {'o', orange}, {'Y', RGB(255, 255, 0)}, {'T', blue}}},
        {"RDead", kWreck, {{'.', sky}, {'T', red}}},
        {"BDead", kWreck, {{'.', sky}, {'T', blue}}},
    };
    for (const Sprite& s : sprites) {
        SCOPED_TRACE(s.holder);
        auto* box = dynamic_cast<PictureBox*>(form().FindControl(s.holder));
        // The pointer is null if the control found is not a PictureBox, and the test stops before
        // using it.
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->Visible());
        ExpectHolderShows(*box, s);
    }
}

TEST_F(SpritesTest, TheCursorShowsNothingAnywhere) {
    const MonoCursor c = assets::InvisibleCursor();
    EXPECT_EQ(c.width, 32);
    EXPECT_EQ(c.height, 32);
    EXPECT_EQ(c.hotX, 0);
    EXPECT_EQ(c.hotY, 0);
    ASSERT_EQ(c.andMask.size(), 32u * 32u);
    ASSERT_EQ(c.xorMask.size(), 32u * 32u);
    // In a monochrome cursor an AND bit of 1 keeps the screen pixel and an XOR bit of 0 does not
    // invert it, so the pair must hold at all 1024 positions.
    for (size_t i = 0; i < c.andMask.size(); ++i) {
        EXPECT_TRUE(c.andMask[i]) << "AND bit " << i;
        EXPECT_FALSE(c.xorMask[i]) << "XOR bit " << i;
    }
}

}  // namespace
