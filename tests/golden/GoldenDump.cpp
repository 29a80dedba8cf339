// Plays a fixed set of seeded games on the real window, on the offscreen platform with a clock
// that only moves when the game waits and a repeatable random generator, and writes what every
// surface holds after each step: the playfield, the readout box, the client area as rendered
// and the window as it stands in its backing store (what the screen shows). Two builds of the
// game that draw the same must write the same file, line for line.
//
//     golden_dump OUT_DIR
//
// OUT_DIR/checkpoints.txt holds one line per surface and checkpoint (name, size, hash of the
// pixels); every checkpoint named in kKeep is also written whole as a PPM file, for a look at a
// difference.
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/frmTank.h"
#include "platform/Services.h"
#if __has_include("platform/sound/Sound.h")
#include "platform/sound/Sound.h"
#else
#include "platform/Sound.h"
#endif
// The same dumper is built against the base revision, which may still have the application
// object at its earlier place.
#if __has_include("platform/window/Application.h")
#include "platform/window/Application.h"
#else
#include "platform/Application.h"
#endif

namespace {

using namespace GAMESTUFF;

class Silence : public platform::SoundDevice {
public:
    void Play(const std::string&) override {}
};

class NoDialog : public platform::MessageBox {
public:
    void Show(const std::string&, const std::string&) override {}
};

// Noon, moving only while the game waits for events.
class WaitingClock : public platform::Clock {
public:
    double SecondsSinceMidnight() override { return seconds; }
    platform::LocalTime Now() override {
        const long s = static_cast<long>(seconds) % 86400;
        return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60)};
    }
    void WaitForEvents(double maxSeconds) override {
        seconds += maxSeconds < 0.25 ? (maxSeconds > 0 ? maxSeconds : 0) : 0.25;
        platform::DoEvents();
    }
    double seconds = 12 * 3600.0;
};

class Lcg : public platform::RandomSource {
public:
    float Next() override {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    void Reseed() override { state = state * 69069u + 1u; }
    std::uint32_t state = 1;
};

std::uint64_t Hash(const platform::Picture& p) {
    std::uint64_t h = 1469598103934665603ull;
    for (platform::Colour c : p.pixels) {
        h ^= static_cast<std::uint64_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

platform::Picture FromImage(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    platform::Picture p;
    p.width = img.width();
    p.height = img.height();
    for (int y = 0; y < p.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(platform::RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return p;
}

class Recorder {
public:
    explicit Recorder(std::string dir) : dir_(std::move(dir)), out_(dir_ + "/checkpoints.txt") {}

    void Write(const std::string& name, const platform::Picture& p, bool keep) {
        out_ << name << ' ' << p.width << 'x' << p.height << ' ' << std::hex << Hash(p) << std::dec
             << '\n';
        if (!keep) return;
        std::string file = dir_ + "/" + name + ".ppm";
        for (char& c : file.replace(0, dir_.size() + 1, "")) {
            if (c == '/') c = '_';
        }
        std::ofstream ppm(dir_ + "/" + file, std::ios::binary);
        ppm << "P6\n" << p.width << ' ' << p.height << "\n255\n";
        for (platform::Colour c : p.pixels) {
            const char rgb[3] = {static_cast<char>(platform::RedOf(c)),
                                 static_cast<char>(platform::GreenOf(c)),
                                 static_cast<char>(platform::BlueOf(c))};
            ppm.write(rgb, 3);
        }
    }

private:
    std::string dir_;
    std::ofstream out_;
};

class Player {
public:
    Player(frmTank& form, Recorder& rec, Lcg& random) : f(form), rec(rec), random(random) {}

    // The playfield and the readout after every step; the whole window now and then.
    void Checkpoint(const std::string& name, bool whole) {
        rec.Write(name + "/field", f.pctField.Snapshot(), whole);
        rec.Write(name + "/readout", f.Coordinate.Snapshot(), false);
        if (!whole) return;
        // The flight timer is held while the repaints run: only the steps taken here may move
        // the shell, never one that the real clock happens to let fall due.
        const bool flying = f.tmTimer.Enabled();
        f.tmTimer.SetEnabled(false);
        QApplication::processEvents();
        f.tmTimer.SetEnabled(flying);
        rec.Write(name + "/client", f.Grab(), true);
        QWidget* window = f.Window();
        const QImage shown =
            window->screen()->grabWindow(window->winId()).toImage().copy(window->rect());
        rec.Write(name + "/screen", FromImage(shown), true);
        // The same window painted for a screen of twice the density, as a 2x desktop shows it:
        // the game's surfaces reach it as whole blocks of 2 x 2 pixels. Kept as a sum only.
        QImage twice(window->size() * 2, QImage::Format_RGB32);
        twice.setDevicePixelRatio(2);
        twice.fill(0);
        {
            QPainter painter(&twice);
            window->render(&painter);
        }
        twice.setDevicePixelRatio(1);
        rec.Write(name + "/window-2x", FromImage(twice), false);
    }

    void Aim(int angle, int power) {
        f.scrAngle.SetValue(angle);
        f.scrPower.SetValue(power);
    }

    // Fires and flies the shell to its end, step by step.
    void Shot(const std::string& name) {
        f.cmdFire_Click();
        Checkpoint(name + "/launch", true);
        for (int step = 1; Firing == True && step < 3000; ++step) {
            f.tmTimer.TickNow();
            Checkpoint(name + "/step" + std::to_string(step), step % 16 == 0);
            if (step == 40 && name.back() == '3') {
                f.mnuGameEnd_Click();  // the field is cleared under a shell in flight
                Checkpoint(name + "/end-game", true);
            }
        }
        Checkpoint(name + "/over", true);
    }

    frmTank& f;
    Recorder& rec;
    Lcg& random;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::Application app(argc, argv);
    Silence silence;
    NoDialog dialog;
    WaitingClock clock;
    Lcg random;
    platform::SetSoundDevice(&silence);
    platform::SetMessageBox(&dialog);
    platform::SetClock(&clock);
    platform::SetRandom(&random);
    platform::SetEndProgramHandler([] {});
    SoundDir = "/lobwerk-golden/";

    Recorder rec(argv[1]);
    auto form = std::make_unique<frmTank>();
    form->Load();
    form->Window()->resize(1024, 768);
    form->Window()->show();
    Player play(*form, rec, random);
    play.Checkpoint("opening", true);

    const std::uint32_t seeds[] = {1, 7, 42, 1234, 99991, 31337};
    for (std::uint32_t seed : seeds) {
        const std::string game = "seed" + std::to_string(seed);
        random.state = seed;
        form->mnuGameNew_Click();
        play.Checkpoint(game + "/setup", true);
        // Aims from the seed's own draws: every direction, short and long shots.
        for (int shot = 0; shot < 6; ++shot) {
            const std::string name = game + "/shot" + std::to_string(shot);
            const int angle = static_cast<int>(random.Next() * 181) - 90;
            const int power = 150 + static_cast<int>(random.Next() * 851);
            if (form->cmdFire.Caption() == "RESET") {
                form->cmdFire_Click();
                play.Checkpoint(name + "/reset", true);
            }
            play.Aim(angle, power);
            // Keys on the playfield, as a player nudges the aim before firing (right, up): the
            // codes stay numbers here, for this file is built against older revisions as well.
            form->pctField_KeyDown(39, 0);
            form->pctField_KeyUp(39, 0);
            form->pctField_KeyDown(38, 0);
            form->pctField_KeyUp(38, 0);
            play.Checkpoint(name + "/aimed", true);
            if (shot == 2) {
                form->mnuGamePause_Click();
                play.Checkpoint(name + "/paused", true);
                form->mnuGamePause_Click();
            }
            play.Shot(name);
        }
    }
    form->mnuGameEnd_Click();
    play.Checkpoint("closing", true);
    return 0;
}
