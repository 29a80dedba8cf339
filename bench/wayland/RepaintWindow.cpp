// The anchor for the game's memory on a Wayland compositor after play: a bare borderless,
// maximised Qt Widgets window that, at each F2, repaints the parts of the window the game
// repaints at a New Game, in the same two steps: the status line first, then, once the
// toolkit has been back to its event loop, the playfield, the coordinate box, the readouts and
// the aiming bars; and at each space, a shell's worth of the playfield at every millisecond's
// tick for 2 s, as a shot's flight repaints it. Each part is filled with one colour, another at
// each press. What it holds beyond a bare window is what the toolkit keeps for such repaints,
// its window buffers above all.
//
// With --sound-library it also does what the game's sound worker does at start, on a thread of
// its own: loads SDL and its mixer, with the libraries they bring, and opens the audio device.
// Beside the game, that row tells the libraries the game plays its cues with from the rest.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace {

// In the window's pixels at 1, as the game lays them out under its menu bar.
constexpr QRect kStatus(616, 537, 145, 28);
constexpr std::array<QRect, 6> kRest = {
    QRect(73, 35, 718, 17),  QRect(8, 52, 783, 448),  QRect(72, 531, 57, 17),
    QRect(192, 531, 57, 17), QRect(24, 555, 105, 17), QRect(144, 555, 105, 17)};

class RepaintWindow : public QWidget {
public:
    RepaintWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space) {
            Fly();
            return;
        }
        if (e->key() != Qt::Key_F2) {
            QWidget::keyPressEvent(e);
            return;
        }
        ++presses_;
        update(kStatus);
        QTimer::singleShot(0, this, [this] {
            for (const QRect& r : kRest) update(r);
        });
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().window());
        if (presses_ == 0) return;
        const QColor colour = (presses_ % 2) ? QColor(0, 255, 255) : QColor(0, 255, 0);
        for (const QRect& r : e->region()) {
            if (r.intersects(kStatus)) p.fillRect(r & kStatus, Qt::white);
            for (const QRect& part : kRest) p.fillRect(r & part, colour);
        }
    }

private:
    void Fly() {
        if (flight_.isActive()) return;
        ticks_ = 0;
        flight_.setInterval(1);
        flight_.callOnTimeout(this, [this] {
            const QRect shell(kRest[1].x() + ticks_ % kRest[1].width(),
                              kRest[1].y() + (ticks_ / 3) % kRest[1].height(), 8, 8);
            update(shell & kRest[1]);
            if (++ticks_ >= kFlightTicks) flight_.stop();
        });
        flight_.start();
    }
    static constexpr int kFlightTicks = 2000;

    int presses_ = 0;
    QTimer flight_;
    int ticks_ = 0;
};

}  // namespace

// The device as the game opens it: 44.1 kHz, signed 16-bit samples, two channels, 1024 frames.
void OpenSoundAsTheGameDoes() {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    void* mixer = sdl ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_LOCAL) : nullptr;
    if (!mixer) return;
    using InitSubSystem = int (*)(std::uint32_t);
    using Init = int (*)(int);
    using OpenAudio = int (*)(int, std::uint16_t, int, int);
    auto initSubSystem = reinterpret_cast<InitSubSystem>(dlsym(sdl, "SDL_InitSubSystem"));
    auto init = reinterpret_cast<Init>(dlsym(mixer, "Mix_Init"));
    auto openAudio = reinterpret_cast<OpenAudio>(dlsym(mixer, "Mix_OpenAudio"));
    if (!initSubSystem || !init || !openAudio) return;
    constexpr std::uint32_t kInitAudio = 0x10;
    constexpr int kInitOgg = 0x10;
    constexpr std::uint16_t kSigned16System = 0x8010;
    if (initSubSystem(kInitAudio) != 0) return;
    init(kInitOgg);
    openAudio(44100, kSigned16System, 2, 1024);
}

int main(int argc, char** argv) {
    const bool sound = argc > 1 && std::strcmp(argv[1], "--sound-library") == 0;
    // As the game does: the toolkit's client-side decorations would bring in the GL stack.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    QApplication app(argc, argv);
    RepaintWindow window;
    window.showMaximized();
    // Left running, as the game's worker holds its device open until the end.
    if (sound) std::thread(OpenSoundAsTheGameDoes).detach();
    return QApplication::exec();
}
