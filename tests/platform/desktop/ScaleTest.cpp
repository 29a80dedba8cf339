// Choosing the window's scale before the toolkit starts: what the toolkit would make of the
// desktop's settings, and the whole number the layout is shown at instead. The real screens are
// tried by scale.sh beside this file; these are the combinations no test screen is set up for.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop/Scale.h"
#include "platform/x11/Screen.h"

using namespace platform;

namespace {

// One set of desktop settings and the scale expected from it; an empty scale means that the
// settings do not tell it.
struct ScaleCase {
    const char* name;
    ScaleSettings settings;
    std::optional<double> scale;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in a
// failure instead of the bytes of the struct.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScaleTest, IsWhatTheToolkitWouldUse) {
    const std::optional<double> got = DesktopScale(GetParam().settings);
    // This has to stop the test on a mismatch, because the expected value is dereferenced below
    // whenever a scale was returned.
    ASSERT_EQ(got.has_value(), GetParam().scale.has_value());
    if (got) {
        EXPECT_DOUBLE_EQ(*got, *GetParam().scale);
    }
}

// A DPI of 96 stands for scale 1, so 192 gives 2 and 144 gives 1.5 before any rounding.
ScaleSettings Dpi(int dpi) {
    ScaleSettings s;
    s.logicalDpi = dpi;
    return s;
}
// A Wayland output of the given scale, which the compositor applies beneath the toolkit's own.
ScaleSettings Output(int scale) {
    ScaleSettings s;
    s.platformScale = scale;
    return s;
}
// Takes the settings by value and returns the changed copy, so calls can be nested to set several
// fields. The member pointer reaches only the text fields.
ScaleSettings With(ScaleSettings s, std::string ScaleSettings::*field, const char* value) {
    s.*field = value;
    return s;
}
using S = ScaleSettings;

// The screen's factor is DPI / 96, rounded by the policy: 144 gives 1.5 and so 2 by default, 280
// gives 2.92 and so 2 under Floor, 100 gives 1.04 and so 2 under Ceil. The global factor then
// multiplies it unrounded, 2 x 1.5 = 3. Turning high DPI off drops the screen's factor but keeps
// the global one. A listed factor replaces the DPI's, unless the list names only other screens.
INSTANTIATE_TEST_SUITE_P(
    , DesktopScaleTest,
    testing::Values(
        ScaleCase{"Nothing", S{}, 1.0}, ScaleCase{"Dpi192", Dpi(192), 2.0},
        ScaleCase{"Dpi144RoundsHalfUp", Dpi(144), 2.0},
        ScaleCase{"Dpi120RoundsDown", Dpi(120), 1.0},
        ScaleCase{"PolicyPassThrough", With(Dpi(144), &S::roundingPolicy, "PassThrough"), 1.5},
        ScaleCase{"PolicyRoundPreferFloor", With(Dpi(144), &S::roundingPolicy, "RoundPreferFloor"),
                  1.0},
        ScaleCase{"PolicyFloor", With(Dpi(280), &S::roundingPolicy, "Floor"), 2.0},
        ScaleCase{"PolicyCeil", With(Dpi(100), &S::roundingPolicy, "Ceil"), 2.0},
        ScaleCase{"FontDpiOverXft", With(Dpi(96), &S::fontDpi, "192"), 2.0},
        ScaleCase{"GlobalTimesScreen", With(Dpi(192), &S::scaleFactor, "1.5"), 3.0},
        ScaleCase{"HighDpiOff", With(Dpi(192), &S::enableHighDpi, "0"), 1.0},
        ScaleCase{"HighDpiOffKeepsGlobal",
                  With(With(Dpi(192), &S::enableHighDpi, "0"), &S::scaleFactor, "2"), 2.0},
        ScaleCase{"ListedBeatsDpi", With(Dpi(192), &S::screenScaleFactors, "3"), 3.0},
        ScaleCase{"ListedFirstIsPrimary", With(S{}, &S::screenScaleFactors, "2;1"), 2.0},
        ScaleCase{
            "ListedByName",
            With(With(S{}, &S::screenScaleFactors, "HDMI-1=3;eDP-1=2"), &S::screenName, "eDP-1"),
            2.0},
        ScaleCase{"ListedOtherNameOnly",
                  With(With(Dpi(192), &S::screenScaleFactors, "HDMI-1=3"), &S::screenName, "eDP-1"),
                  2.0},
        ScaleCase{"GarbageGlobalIgnored", With(S{}, &S::scaleFactor, "two"), 1.0},
        ScaleCase{"ZeroGlobalIgnored", With(Dpi(192), &S::scaleFactor, "0"), 2.0},
        ScaleCase{"NegativeGlobalIgnored", With(S{}, &S::scaleFactor, "-5"), 1.0},
        ScaleCase{"NanGlobalIgnored", With(S{}, &S::scaleFactor, "nan"), 1.0},
        ScaleCase{"HugeGlobalKept", With(S{}, &S::scaleFactor, "1e9"), 1e9},
        ScaleCase{"ZeroFontDpiIgnored", With(Dpi(192), &S::fontDpi, "0"), 2.0},
        ScaleCase{"ZeroListedIgnored", With(Dpi(192), &S::screenScaleFactors, "0"), 2.0},
        ScaleCase{"PhysicalDpiUnknown", With(Dpi(192), &S::usePhysicalDpi, "1"), std::nullopt},
        // On Wayland the output's own scale multiplies whatever the toolkit adds.
        ScaleCase{"OutputTwo", Output(2), 2.0},
        ScaleCase{"OutputTwoTimesGlobal", With(Output(2), &S::scaleFactor, "1.5"), 3.0},
        ScaleCase{"OutputTwoTimesForcedDpi",
                  [] {
                      // The DPI is a whole number, which With cannot set, so this case is built by
                      // hand: the output's 2 times 192 / 96 gives 4.
                      S s = Output(2);
                      s.logicalDpi = 192;
                      return s;
                  }(),
                  4.0},
        ScaleCase{"OutputTwoTimesListed", With(Output(2), &S::screenScaleFactors, "1.5"), 3.0},
        ScaleCase{"HighDpiOffKeepsOutput", With(Output(2), &S::enableHighDpi, "0"), 2.0}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// The scale the desktop asks for, the screen's size in pixels and the whole scale expected for
// them.
struct FitCase {
    const char* name;
    double desktop;
    int width, height;
    int scale;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeScaleTest : public testing::TestWithParam<FitCase> {};

// The result never exceeds the desktop's scale, but for a hair of rounding error, nor what the
// screen holds, and it never falls below 1, even where the layout does not fit at 1.
TEST_P(WholeScaleTest, IsTheLargestThatFits) {
    EXPECT_EQ(WholeScale(GetParam().desktop, GetParam().width, GetParam().height),
              GetParam().scale);
}

// Scale 2 needs 1600 by 1220, so the layout is 800 by 610, and one row or column less drops the
// result to 1. With a scale of 1e9 on 3840 by 2160 the width would allow 4 but the height only 3,
// so 3 is the answer; on 7680 by 4320 the limits are 9 and 7, giving 7. The size must therefore
// limit the scale before it is turned into an integer.
INSTANTIATE_TEST_SUITE_P(
    , WholeScaleTest,
    testing::Values(FitCase{"OneStays", 1.0, 1280, 800, 1},
                    FitCase{"TwoFitsAndStays", 2.0, 1600, 1220, 2},
                    FitCase{"TwoOneRowShort", 2.0, 1600, 1219, 1},
                    FitCase{"TwoOneColumnShort", 2.0, 1599, 1220, 1},
                    FitCase{"TwoOnSmallScreen", 2.0, 1280, 800, 1},
                    FitCase{"TwoOnFullHd", 2.0, 1920, 1080, 1},
                    FitCase{"ThreeDownToTwo", 3.0, 2560, 1600, 2},
                    FitCase{"FractionDownToWhole", 1.5, 1920, 1080, 1},
                    FitCase{"FractionAboveTwo", 2.5, 3840, 2160, 2},
                    FitCase{"AHairBelowTwoIsTwo", 2.0 - 1e-9, 1600, 1220, 2},
                    FitCase{"NothingFitsGivesOne", 2.0, 640, 480, 1},
                    FitCase{"OneTooBigStaysOne", 1.0, 640, 480, 1},
                    FitCase{"BelowOneGivesOne", 0.5, 1280, 800, 1},
                    // What an absurd setting leads to: the largest that fits, never an
                    // overflow of the layout's size in whole numbers.
                    FitCase{"HugeFitsTheScreen", 1e9, 3840, 2160, 3},
                    FitCase{"BeyondAnyIntFitsTheScreen", 4294967296.0, 7680, 4320, 7},
                    FitCase{"InfinityFitsTheScreen", HUGE_VAL, 1280, 800, 1},
                    FitCase{"NanGivesOne", std::nan(""), 3840, 2160, 1},
                    FitCase{"NegativeGivesOne", -5.0, 3840, 2160, 1},
                    FitCase{"NoScreenGivesOne", 2.0, 0, 0, 1}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A factor's text as the window's scale takes it: a finite number above 0, or passed over.
struct FactorCase {
    const char* text;
    bool usable;
    // Zero means that the text gives no usable DPI, which can be so even where it is a usable
    // factor.
    int dpi;  // as a DPI setting
};

void PrintTo(const FactorCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class UsableFactorTest : public testing::TestWithParam<FactorCase> {};

// The same text goes through both readers because their rules differ: a factor may be any finite
// number above 0, while a DPI is cut to its whole part and must lie between 1 and 6144.
TEST_P(UsableFactorTest, IsAFiniteNumberAboveZero) {
    EXPECT_EQ(UsableFactor(GetParam().text), GetParam().usable) << GetParam().text;
    EXPECT_EQ(DpiSetting(GetParam().text), GetParam().dpi) << GetParam().text;
}

// "1.5" is a usable factor but a DPI of 1, and "0.5" is cut to 0, which is no DPI. 6144 is the
// highest DPI accepted. "1e999" overflows to infinity and is refused, as is "2x" for the character
// left over after the number.
INSTANTIATE_TEST_SUITE_P(, UsableFactorTest,
                         testing::Values(FactorCase{"2", true, 2}, FactorCase{"1.5", true, 1},
                                         FactorCase{"192", true, 192}, FactorCase{"0.5", true, 0},
                                         FactorCase{"1e9", true, 0},  // beyond any screen's DPI
                                         FactorCase{"4294967296", true, 0},
                                         FactorCase{"6144", true, 6144},
                                         FactorCase{"6145", true, 0}, FactorCase{"0", false, 0},
                                         FactorCase{"-5", false, 0}, FactorCase{"-0", false, 0},
                                         FactorCase{"nan", false, 0}, FactorCase{"NaN", false, 0},
                                         FactorCase{"inf", false, 0}, FactorCase{"-inf", false, 0},
                                         FactorCase{"1e999", false, 0}, FactorCase{"two", false, 0},
                                         FactorCase{"2x", false, 0}, FactorCase{"", false, 0},
                                         FactorCase{" ", false, 0}),
                         [](const testing::TestParamInfo<FactorCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so other characters become underscores and the index is
                             // appended: "1.5", the second case, becomes Text_1_5_1.
                             std::string name;
                             // isalnum is defined only for values of an unsigned char, hence the
                             // cast of a char that may be negative.
                             for (const char c : std::string(info.param.text))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return "Text_" + name + "_" + std::to_string(info.index);
                         });

// The global factor times the output's scale must come out as the whole number itself: a hair
// below it and the toolkit would scale every pixel by 0.99999..., smoothing the field.
TEST(GlobalFactorTest, TimesTheOutputScaleIsExactlyTheWholeScale) {
    EXPECT_EQ(GlobalFactorText(1, 1), "1");
    EXPECT_EQ(GlobalFactorText(2, 1), "2");
    EXPECT_EQ(GlobalFactorText(1, 2), "0.5");
    EXPECT_EQ(GlobalFactorText(3, 2), "1.5");
    // Ratios such as 1 / 3 have no exact decimal or binary form, so the text must carry enough
    // digits for the parsed factor to give the whole number again when multiplied.
    for (int output = 1; output <= 8; ++output) {
        for (int scale = 1; scale <= 8; ++scale) {
            SCOPED_TRACE(std::to_string(scale) + " on an output of scale " +
                         std::to_string(output));
            const std::string text = GlobalFactorText(scale, output);
            char* end = nullptr;
            const double factor = std::strtod(text.c_str(), &end);
            // The whole text must be a number; strtod would otherwise stop early without complaint
            // and return only the part it could read.
            EXPECT_EQ(*end, '\0') << text;
            // The comparison is exact on purpose: EXPECT_DOUBLE_EQ would let through a product a
            // few units in the last place below the whole number.
            EXPECT_EQ(factor * output, static_cast<double>(scale)) << text;
        }
    }
}

TEST(XftDpiTest, ReadsTheValueAmongOtherResources) {
    // The key is found on a line between others, with one tab before the value and a newline
    // ending it.
    EXPECT_EQ(XftDpi("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
    // What the toolkit would not take either: a space for the tab, a fraction.
    EXPECT_EQ(XftDpi("Xft.dpi: 144"), 0);
    // A fraction makes the entry unusable; it is not cut to 96.
    EXPECT_EQ(XftDpi("Xft.dpi:\t96.4\n"), 0);
    EXPECT_EQ(XftDpi("Xft.antialias:\t1\n"), 0);
    // The key must begin its line, so a match further inside the text, here after the asterisk,
    // does not count.
    EXPECT_EQ(XftDpi("*Xft.dpi:\t192\n"), 0);  // not the key the toolkit reads
    // Beyond any screen's, and beyond a whole number's range.
    EXPECT_EQ(XftDpi("Xft.dpi:\t100000\n"), 0);
    // Twenty nines do not fit even in 64 bits, so the reader must notice the overflow and not
    // return a wrapped number.
    EXPECT_EQ(XftDpi("Xft.dpi:\t99999999999999999999\n"), 0);
    // No resources at all give the same answer as a missing entry, 0.
    EXPECT_EQ(XftDpi(""), 0);
}

}  // namespace
