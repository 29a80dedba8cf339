// The seven cues the generator writes beside the program at build time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "SoundTestSupport.h"

namespace {

namespace fs = std::filesystem;
using soundtest::ReadWave;
using soundtest::Wave;

const char* const kCues[] = {"NEGATIVE", "FIRE",   "REDGUN", "BLUEGUN",
                             "GREENHIT", "REDHIT", "BLUEHIT"};

std::string CuePath(const std::string& cue) {
    return std::string(LOBWERK_SOUND_DIR) + "/" + cue + ".WAV";
}

Wave LoadCue(const std::string& cue) {
    std::string why;
    const std::optional<Wave> wave = ReadWave(CuePath(cue), &why);
    EXPECT_TRUE(wave.has_value()) << cue << ": " << why;
    return wave.value_or(Wave{});
}

int PeakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

class CueFile : public testing::TestWithParam<const char*> {};

TEST_P(CueFile, IsMonoSixteenBitPcmOfGameLength) {
    std::string why;
    const std::optional<Wave> wave = ReadWave(CuePath(GetParam()), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    EXPECT_EQ(wave->format, 1);
    EXPECT_EQ(wave->channels, 1);
    EXPECT_EQ(wave->bits, 16);
    EXPECT_TRUE(wave->rate == 44100 || wave->rate == 22050) << wave->rate;
    const double seconds = static_cast<double>(wave->samples.size()) / std::max(wave->rate, 1);
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.5);
}

TEST_P(CueFile, PeaksNearMinusOneDecibelWithoutReachingFullScale) {
    const Wave wave = LoadCue(GetParam());
    const int peak = PeakOf(wave.samples);
    EXPECT_LT(peak, 32767) << "a sample sits at full scale";
    const double peakDb = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    EXPECT_NEAR(peakDb, -1.0, 0.5);
}

TEST_P(CueFile, StartsAndEndsInSilence) {
    const Wave wave = LoadCue(GetParam());
    // Over the first and the last tenth of a millisecond the signal stays below 1% of full
    // scale, so neither starting nor ending a cue jumps out of silence with a click.
    const std::size_t edge = static_cast<std::size_t>(wave.rate / 10000 + 1);
    ASSERT_GT(wave.samples.size(), 2 * edge);
    const std::vector<std::int16_t> head(wave.samples.begin(), wave.samples.begin() + edge);
    const std::vector<std::int16_t> tail(wave.samples.end() - edge, wave.samples.end());
    EXPECT_LT(PeakOf(head), 328);
    EXPECT_LT(PeakOf(tail), 328);
}

INSTANTIATE_TEST_SUITE_P(, CueFile, testing::ValuesIn(kCues),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// A rough picture of how a cue sounds: how its energy spreads over the octaves, and how its
// loudness runs over time. Two cues that would be heard as the same sound (say the same recipe
// with another noise seed) have nearly equal pictures.
struct Fingerprint {
    std::vector<double> bandsDb;     // energy per octave, relative to the whole
    std::vector<double> envelopeDb;  // loudness per 25 ms, relative to the loudest stretch
};

double Energy(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x) sum += v * v;
    return sum;
}

// Octave-wide band pass (the usual biquad) over the whole cue.
std::vector<double> BandPass(const std::vector<double>& x, double centreHz, int rate) {
    const double w = 2.0 * std::numbers::pi * centreHz / rate;
    const double alpha = std::sin(w) / (2.0 * std::numbers::sqrt2);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        y[i] = b0 * x[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = y[i];
    }
    return y;
}

Fingerprint FingerprintOf(const Wave& wave) {
    const std::vector<double> x(wave.samples.begin(), wave.samples.end());
    Fingerprint f;
    std::vector<double> energies;
    for (double hz = 62.5; hz <= 8000.0; hz *= 2.0)
        energies.push_back(Energy(BandPass(x, hz, wave.rate)));
    double total = 0.0;
    for (double e : energies) total += e;
    for (double e : energies) f.bandsDb.push_back(10.0 * std::log10(std::max(e / total, 1e-6)));

    const std::size_t frame = static_cast<std::size_t>(wave.rate / 40);
    std::vector<double> frames;
    for (std::size_t at = 0; at + frame <= x.size(); at += frame) {
        frames.push_back(Energy({x.begin() + at, x.begin() + at + frame}));
    }
    const double loudest = *std::max_element(frames.begin(), frames.end());
    for (double e : frames) f.envelopeDb.push_back(std::max(10.0 * std::log10(e / loudest), -40.0));
    return f;
}

// Root mean square of the differences; the shorter list is padded with `pad`.
double Distance(std::vector<double> a, std::vector<double> b, double pad) {
    const std::size_t n = std::max(a.size(), b.size());
    a.resize(n, pad);
    b.resize(n, pad);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(n));
}

TEST(CueSet, EveryTwoCuesSoundDifferent) {
    std::vector<Fingerprint> prints;
    for (const char* cue : kCues) prints.push_back(FingerprintOf(LoadCue(cue)));
    for (std::size_t i = 0; i < prints.size(); ++i) {
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            const double spectrum = Distance(prints[i].bandsDb, prints[j].bandsDb, 0.0);
            const double envelope = Distance(prints[i].envelopeDb, prints[j].envelopeDb, -40.0);
            EXPECT_TRUE(spectrum > 3.0 || envelope > 6.0)
                << kCues[i] << " and " << kCues[j] << " are too alike: spectra " << spectrum
                << " dB apart, envelopes " << envelope << " dB apart";
        }
    }
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CueSet, GeneratorWritesExactlyTheSevenFilesTheSameEveryTime) {
    const fs::path folder = soundtest::FreshScratchFolder("soundgen");
    const std::string command = std::string("'") + LOBWERK_SOUNDGEN + "' '" + folder.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder))
        written.insert(entry.path().filename());
    std::set<std::string> expected;
    for (const char* cue : kCues) expected.insert(std::string(cue) + ".WAV");
    EXPECT_EQ(written, expected);

    // The build's copies came from an earlier run of the same program.
    for (const char* cue : kCues) {
        const std::string name = std::string(cue) + ".WAV";
        EXPECT_TRUE(Contents(folder / name) == Contents(CuePath(cue))) << name << " differs";
    }
    fs::remove_all(folder);
}

}  // namespace
