// Synthesises the game's seven sound cues and writes them as wave files into one folder:
//
//     lobwerk_soundgen OUTPUT_FOLDER
//
// Every sound is built from noise bursts, swept sines, sawtooth voices, envelopes and filters,
// with fixed seeds, so each build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Wave.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;

using Signal = std::vector<double>;

Signal Silence(double seconds) {
    return Signal(static_cast<std::size_t>(seconds * kRate), 0.0);
}

std::size_t At(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * kRate);
}

double TimeOf(std::size_t index) {
    return static_cast<double>(index) / kRate;
}

// --- Envelopes -------------------------------------------------------------------------------

// Raised-cosine rise from 0 to 1 over `seconds`: no corner, so no click.
double Rise(double seconds, double t) {
    if (t <= 0.0) return 0.0;
    if (t >= seconds) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * t / seconds);
}

double Decay(double tau, double t) {
    return std::exp(-t / tau);
}

// Exponential slide from `from` to `to`: how a struck body or a fading blast changes pitch.
double Glide(double from, double to, double tau, double t) {
    return to + (from - to) * std::exp(-t / tau);
}

// Soft saturation, normalised so that full scale stays full scale. It adds harmonics to low
// booms, which keeps them audible on small speakers.
double Drive(double x, double amount) {
    return std::tanh(amount * x) / std::tanh(amount);
}

// --- Sources and filters ---------------------------------------------------------------------

// xorshift64*: small, fast and, with a fixed seed per cue, reproducible.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}

    double White() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const std::uint64_t r = state_ * 2685821657736338717ULL;
        return static_cast<double>(r >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    }

    double Unit() { return 0.5 * White() + 0.5; }

    // Leaky integration of white noise: most of its energy sits low, like a distant rumble.
    double Brown() {
        brown_ = 0.995 * brown_ + 0.1 * White();
        return brown_;
    }

private:
    std::uint64_t state_;
    double brown_ = 0.0;
};

class Oscillator {
public:
    double Sine(double hz) {
        const double v = std::sin(2.0 * kPi * phase_);
        Advance(hz);
        return v;
    }

    // Sawtooth with the polyBLEP correction at the wrap, so high notes do not alias into hiss.
    double Saw(double hz) {
        const double dt = hz / kRate;
        double v = 2.0 * phase_ - 1.0;
        if (phase_ < dt) {
            const double x = phase_ / dt;
            v -= x + x - x * x - 1.0;
        } else if (phase_ > 1.0 - dt) {
            const double x = (phase_ - 1.0) / dt;
            v -= x * x + x + x + 1.0;
        }
        Advance(hz);
        return v;
    }

private:
    void Advance(double hz) {
        phase_ += hz / kRate;
        phase_ -= std::floor(phase_);
    }

    double phase_ = 0.0;
};

// State-variable filter in trapezoidal form: it stays stable while its cutoff moves every sample,
// which the sweeping blasts need.
class Filter {
public:
    struct Out {
        double low, band, high;
    };

    explicit Filter(double q = 0.707) : k_(1.0 / q) {}

    Out Step(double x, double cutoffHz) {
        const double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, 0.45 * kRate) / kRate);
        const double a1 = 1.0 / (1.0 + g * (g + k_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    double k_;
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

// --- Building blocks -------------------------------------------------------------------------

enum class Pass { kLow, kHigh };

// A burst of noise through a filter whose cutoff slides down: bright at the instant of the blast,
// darker as it spreads. With equal ends and a high pass it is the sharp crack of a muzzle.
struct Blast {
    double start, level, fromHz, toHz, sweepTau, decayTau;
    Pass pass = Pass::kLow;
};

void Add(Signal& s, Noise& noise, const Blast& b) {
    Filter filter;
    for (std::size_t i = At(b.start); i < s.size(); ++i) {
        const double t = TimeOf(i) - b.start;
        const Filter::Out out = filter.Step(noise.White(), Glide(b.fromHz, b.toHz, b.sweepTau, t));
        const double shaped = b.pass == Pass::kLow ? out.low : out.high;
        s[i] += b.level * Rise(0.001, t) * Decay(b.decayTau, t) * shaped;
    }
}

// A sine whose pitch falls as it dies away: the body of a shot or an impact.
struct Boom {
    double start, level, fromHz, toHz, sweepTau, decayTau, drive;
};

void Add(Signal& s, const Boom& b) {
    Oscillator osc;
    for (std::size_t i = At(b.start); i < s.size(); ++i) {
        const double t = TimeOf(i) - b.start;
        const double v = osc.Sine(Glide(b.fromHz, b.toHz, b.sweepTau, t));
        s[i] += b.level * Drive(Rise(0.002, t) * Decay(b.decayTau, t) * v, b.drive);
    }
}

// Low rolling noise that swells briefly and then lingers: the landscape still shaking.
struct Rumble {
    double level, cutoffHz, riseTau, decayTau;
};

void Add(Signal& s, Noise& noise, const Rumble& r) {
    Filter filter;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double envelope = (1.0 - std::exp(-t / r.riseTau)) * Decay(r.decayTau, t);
        s[i] += r.level * envelope * filter.Step(noise.Brown(), r.cutoffHz).low;
    }
}

// Short ticks of filtered noise that thin out and soften between `start` and `end`: burning
// debris after an explosion, or clods of earth pattering down after a thud.
struct Crackle {
    double start, end, perSecond, clickTau, level, centreHz;
};

void Add(Signal& s, Noise& noise, const Crackle& c) {
    Filter band(0.9);
    const double fade = std::exp(-1.0 / (c.clickTau * kRate));
    double click = 0.0;
    for (std::size_t i = At(c.start); i < s.size(); ++i) {
        const double progress = (TimeOf(i) - c.start) / (c.end - c.start);
        if (progress < 1.0) {
            const double left = 1.0 - progress;
            if (noise.Unit() < c.perSecond / kRate * left * left) {
                click = std::max(click, (0.3 + 0.7 * noise.Unit()) * left);
            }
        }
        s[i] += c.level * band.Step(click * noise.White(), c.centreHz).band;
        click *= fade;
    }
}

// A struck-metal partial: inharmonic sets of these make a barrel ring.
struct Ring {
    double hz, level, decayTau;
};

void Add(Signal& s, const Ring& r) {
    Oscillator osc;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        s[i] += r.level * Rise(0.001, t) * Decay(r.decayTau, t) * osc.Sine(r.hz);
    }
}

// A few late, darker copies of the sound: the open field around the battle answering back.
void AddEchoes(Signal& s, const std::vector<std::pair<double, double>>& taps, double cutoffHz) {
    const Signal dry = s;
    for (const auto& [delay, gain] : taps) {
        Filter filter;
        for (std::size_t i = At(delay); i < s.size(); ++i) {
            s[i] += gain * filter.Step(dry[i - At(delay)], cutoffHz).low;
        }
    }
}

// One brass voice of the fanfare: two slightly detuned saws, a filter that opens with the
// attack the way a horn brightens when blown harder, a scoop up into the pitch and a late vibrato.
struct Note {
    double start, length, hz, level;
};

void AddBrass(Signal& s, const Note& n) {
    constexpr double kRelease = 0.05;
    Oscillator upper;
    Oscillator lower;
    Filter filter(0.9);
    const std::size_t end = std::min(s.size(), At(n.start + n.length + kRelease));
    for (std::size_t i = At(n.start); i < end; ++i) {
        const double t = TimeOf(i) - n.start;
        const double scoop = 1.0 - 0.025 * std::exp(-t / 0.018);
        const double vibratoDepth = 0.006 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
        const double hz = n.hz * scoop * (1.0 + vibratoDepth * std::sin(2.0 * kPi * 5.5 * t));
        const double tone = 0.5 * upper.Saw(hz * 1.0023) + 0.5 * lower.Saw(hz / 1.0023);

        double amplitude = Rise(0.015, t) * (0.75 + 0.25 * std::exp(-t / 0.06));
        if (t > n.length) amplitude *= 1.0 - Rise(kRelease, t - n.length);
        const double brightness = Rise(0.03, t) * (0.55 + 0.45 * std::exp(-t / 0.1));
        s[i] += n.level * amplitude * filter.Step(tone, n.hz * (1.2 + 5.0 * brightness)).low;
    }
}

// --- The cues --------------------------------------------------------------------------------

// A move the game refuses: a short, low, rough buzz, muffled so it says "no" rather than
// "alarm". Two saws about a semitone apart beat against each other, and the pitch sags a little.
Signal Negative() {
    constexpr double kLength = 0.30;
    Signal s = Silence(kLength);
    Oscillator a;
    Oscillator b;
    Filter filter(0.8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double hz = 98.0 * (1.0 - 0.05 * t / kLength);
        const double buzz = 0.5 * a.Saw(hz) + 0.5 * b.Saw(hz * 1.059);
        const double envelope = Rise(0.006, t) * (0.85 + 0.15 * Decay(0.05, t)) *
                                (1.0 - Rise(0.06, t - (kLength - 0.06)));
        s[i] = envelope * filter.Step(buzz, 900.0 - 300.0 * t / kLength).low;
    }
    return s;
}

// The rare extra: a short brass fanfare, a rising G-C-E call that lands on a held C major chord.
Signal Fire() {
    Signal s = Silence(1.05);
    constexpr double kG4 = 392.00, kC5 = 523.25, kE5 = 659.26, kG5 = 783.99, kC4 = 261.63;
    for (const Note& n :
         {Note{0.00, 0.10, kG4, 0.8}, Note{0.12, 0.10, kC5, 0.8}, Note{0.24, 0.10, kE5, 0.8},
          Note{0.36, 0.55, kG5, 1.0}, Note{0.36, 0.55, kE5, 0.45}, Note{0.36, 0.55, kC5, 0.45},
          Note{0.36, 0.55, kC4, 0.35}}) {
        AddBrass(s, n);
    }
    AddEchoes(s, {{0.09, 0.18}, {0.15, 0.10}}, 2500.0);
    return s;
}

// A gun's report: the crack at the muzzle, the blast of the charge, the boom of the gun's body
// falling in pitch, perhaps the ring of the barrel, a rumble rolling away, and echoes.
struct Cannon {
    double length;
    std::uint64_t seed;
    Blast crack, blast;
    Boom boom;
    std::vector<Ring> ring;
    Rumble rumble;
    std::vector<std::pair<double, double>> echoes;
    double echoCutoffHz;
};

Signal Report(const Cannon& c) {
    Signal s = Silence(c.length);
    Noise noise(c.seed);
    Add(s, noise, c.crack);
    Add(s, noise, c.blast);
    Add(s, c.boom);
    for (const Ring& r : c.ring) Add(s, r);
    Add(s, noise, c.rumble);
    AddEchoes(s, c.echoes, c.echoCutoffHz);
    return s;
}

// Red's gun: the heavy piece. A deep boom that falls to 36 Hz, a dark blast and a rolling rumble
// with slow, dark echoes.
Signal RedGun() {
    return Report({.length = 1.0,
                   .seed = 0x5EDC4A11u,
                   .crack = {0.0, 0.5, 1800.0, 1800.0, 1.0, 0.005, Pass::kHigh},
                   .blast = {0.0, 1.0, 3200.0, 220.0, 0.05, 0.11},
                   .boom = {0.0, 0.9, 100.0, 36.0, 0.045, 0.15, 2.0},
                   .ring = {},
                   .rumble = {0.35, 160.0, 0.02, 0.25},
                   .echoes = {{0.11, 0.22}, {0.19, 0.12}, {0.29, 0.07}},
                   .echoCutoffHz = 900.0});
}

// Blue's gun: the light piece. A sharper crack, a brighter and shorter blast, a boom an octave
// and more above Red's, and the ring of the barrel that Red's gun does not have.
Signal BlueGun() {
    return Report({.length = 0.75,
                   .seed = 0xB10E6A11u,
                   .crack = {0.0, 0.8, 3000.0, 3000.0, 1.0, 0.0035, Pass::kHigh},
                   .blast = {0.0, 0.85, 7000.0, 700.0, 0.035, 0.06},
                   .boom = {0.0, 0.6, 190.0, 75.0, 0.03, 0.085, 1.5},
                   .ring = {{610.0, 0.10, 0.16}, {1490.0, 0.05, 0.09}, {2630.0, 0.025, 0.05}},
                   .rumble = {0.25, 380.0, 0.01, 0.16},
                   .echoes = {{0.09, 0.18}, {0.16, 0.09}},
                   .echoCutoffHz = 1800.0});
}

// A shell that only hits the ground: a dull low thump and a puff of dirt, then clods pattering
// down. No echo: soft earth swallows it.
Signal GreenHit() {
    Signal s = Silence(0.6);
    Noise noise(0x6EEE41u);
    Add(s, Boom{0.0, 1.0, 85.0, 42.0, 0.04, 0.09, 2.5});
    Add(s, noise, Blast{0.0, 0.55, 700.0, 180.0, 0.08, 0.08});
    Add(s, noise, Rumble{0.2, 200.0, 0.01, 0.12});
    Add(s, noise, Crackle{0.05, 0.5, 90.0, 0.004, 0.2, 1300.0});
    return s;
}

// Red tank blowing up: the bigger, deeper explosion. A dark blast over a sub boom, then a roar
// that holds on where a gun's report would be gone, heavy rumble, crackle and wide echoes.
Signal RedHit() {
    Signal s = Silence(1.45);
    Noise noise(0x5ED417u);
    Add(s, noise, Blast{0.0, 1.0, 5000.0, 140.0, 0.15, 0.12});
    Add(s, noise, Blast{0.0, 0.35, 1200.0, 120.0, 0.3, 0.45});
    Add(s, noise, Blast{0.01, 0.45, 900.0, 350.0, 0.4, 0.4});
    Add(s, Boom{0.0, 0.85, 70.0, 28.0, 0.08, 0.32, 2.0});
    Add(s, noise, Rumble{0.7, 110.0, 0.03, 0.5});
    Add(s, noise, Crackle{0.04, 1.1, 80.0, 0.0012, 0.4, 3000.0});
    AddEchoes(s, {{0.13, 0.25}, {0.23, 0.15}, {0.37, 0.08}}, 700.0);
    return s;
}

// Blue tank blowing up: brighter and sharper, and in two bangs, the second when the ammunition
// goes up a fifth of a second later, with dense high crackle.
Signal BlueHit() {
    Signal s = Silence(1.15);
    Noise noise(0xB10E417u);
    Add(s, noise, Blast{0.0, 1.0, 9000.0, 450.0, 0.07, 0.08});
    Add(s, noise, Blast{0.0, 0.5, 2500.0, 2500.0, 1.0, 0.006, Pass::kHigh});
    Add(s, noise, Blast{0.21, 0.65, 4000.0, 300.0, 0.06, 0.1});
    Add(s, Boom{0.0, 0.55, 130.0, 50.0, 0.05, 0.14, 1.8});
    Add(s, Boom{0.21, 0.35, 110.0, 45.0, 0.04, 0.12, 1.8});
    Add(s, noise, Rumble{0.35, 260.0, 0.02, 0.3});
    Add(s, noise, Crackle{0.03, 0.85, 140.0, 0.0009, 0.35, 4200.0});
    AddEchoes(s, {{0.10, 0.20}, {0.17, 0.10}}, 1500.0);
    return s;
}

// --- Output ----------------------------------------------------------------------------------

// Removes any DC, fades both ends so playback starts and stops without a click, and scales the
// peak to -1 dBFS so no sample reaches full scale.
std::vector<std::int16_t> Finish(Signal s) {
    const double pole = 1.0 - 2.0 * kPi * 20.0 / kRate;
    double lastIn = 0.0, lastOut = 0.0;
    for (double& x : s) {
        lastOut = x - lastIn + pole * lastOut;
        lastIn = x;
        x = lastOut;
    }

    const std::size_t fadeIn = At(0.002), fadeOut = std::min(s.size() / 2, At(0.03));
    for (std::size_t i = 0; i < fadeIn; ++i) s[i] *= Rise(TimeOf(fadeIn), TimeOf(i));
    for (std::size_t i = 0; i < fadeOut; ++i)
        s[s.size() - 1 - i] *= Rise(TimeOf(fadeOut), TimeOf(i));

    double peak = 0.0;
    for (double x : s) peak = std::max(peak, std::abs(x));
    const double gain = peak > 0.0 ? 32767.0 * std::pow(10.0, -1.0 / 20.0) / peak : 0.0;

    std::vector<std::int16_t> samples;
    samples.reserve(s.size());
    for (double x : s) samples.push_back(static_cast<std::int16_t>(std::lround(x * gain)));
    return samples;
}

struct Cue {
    const char* name;
    Signal (*make)();
};

constexpr Cue kCues[] = {
    {"NEGATIVE", Negative}, {"FIRE", Fire},     {"REDGUN", RedGun},   {"BLUEGUN", BlueGun},
    {"GREENHIT", GreenHit}, {"REDHIT", RedHit}, {"BLUEHIT", BlueHit},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Cue& cue : kCues) {
        const std::string path = (folder / (std::string(cue.name) + ".WAV")).string();
        if (!soundgen::WriteWave(path, Finish(cue.make()), kRate)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
