#include "platform/Services.h"

#include <qdrawutil.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/wayland/Compositor.h"

namespace platform {

void DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

// The local time, read from the C library: the toolkit's own reading looks the time zone up
// again on every call (a status check of the zone file each time, 1.7 us a reading against
// 0.06 us), and a New Game reads the clock up to sixty times to reseed the generator. The
// zone is looked up at the first reading; summer time still comes and goes by its rules.
struct LocalReading {
    std::tm fields{};
    long milliseconds = 0;  // within the second
};
LocalReading ReadLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalReading r;
    localtime_r(&now.tv_sec, &r.fields);
    r.fields.tm_sec = std::min(r.fields.tm_sec, 59);  // a leap second, in zones that count them
    r.milliseconds = now.tv_nsec / 1000000;
    return r;
}

class RealClock : public Clock {
public:
    // In whole milliseconds, as the toolkit's clock gives them.
    double SecondsSinceMidnight() override {
        const LocalReading r = ReadLocalTime();
        const long ms =
            ((r.fields.tm_hour * 60L + r.fields.tm_min) * 60L + r.fields.tm_sec) * 1000L +
            r.milliseconds;
        return ms / 1000.0;
    }
    LocalTime Now() override {
        const LocalReading r = ReadLocalTime();
        return LocalTime{r.fields.tm_hour, r.fields.tm_min, r.fields.tm_sec};
    }
    void WaitForEvents(double maxSeconds) override {
        // processEvents with a timeout never sleeps; a local loop quit by a single-shot timer
        // sleeps until something happens and still runs every event meanwhile.
        const int ms = static_cast<int>(std::ceil(std::max(maxSeconds, 0.0) * 1000.0));
        if (ms <= 0) {
            DoEvents();
            return;
        }
        QEventLoop loop;
        bool due = false;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, [&] {
            due = true;
            loop.quit();
        });
        loop.exec(QEventLoop::AllEvents);
        // Only the application's quitting ends the loop before its time: the window has been
        // closed. From then on every loop returns at once, so the caller's wait would spin a
        // core to its end, and what follows it would draw on a window no one sees. The
        // program ends here instead, as it would once Main returned.
        if (!due) EndProgram();
    }
};

// A 24-bit linear congruential generator: every draw is a multiple of 2^-24, exact as a float,
// so a draw is always below 1.
class RealRandom : public RandomSource {
public:
    float Next() override {
        seed_ = (seed_ * kMultiplier + 0x00C39EC3u) & kMask;
        return static_cast<float>(seed_) / 16777216.0f;
    }
    // One reseed steps the generator along a sequence picked by the clock reading: the same
    // multiplier with an odd increment hashed from the reading. Such a step runs through all
    // 2^24 states before it comes back, so the many reseeds made within one millisecond keep
    // moving the state instead of undoing one another, and another reading leads elsewhere.
    void Reseed() override {
        const double t = CurrentClock().SecondsSinceMidnight();
        std::uint64_t bits;
        std::memcpy(&bits, &t, sizeof bits);
        bits ^= bits >> 29;
        bits *= 0xBF58476D1CE4E5B9ull;
        bits ^= bits >> 32;
        const std::uint32_t increment = (static_cast<std::uint32_t>(bits) | 1u) & kMask;
        seed_ = (seed_ * kMultiplier + increment) & kMask;
    }

private:
    static constexpr std::uint32_t kMask = 0xFFFFFFu;
    static constexpr std::uint32_t kMultiplier = 0x43FD43FDu;  // 1 modulo 4: a full period
    std::uint32_t seed_ = 0x50000;
};

// The message box. A window manager on X11, and a Wayland compositor that offers the
// decoration protocol when it is asked to, draw its frame and caption ("Lobwerk" for the
// credits). Where nothing draws them (weston, GNOME: the toolkit's own client-side decorations
// stay off, see desktop/Display.cpp), the box draws them itself, so that it still says what it
// is and stands apart from the window behind it: a raised frame and a caption bar in the
// desktop's selection colours.
class CaptionedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    ~CaptionedBox() override { decoration_.reset(); }

    // Before the box is first shown.
    void Prepare() {
        LeaveFrameToAsk(this);
        if (OnWayland() && !CompositorOffersDecorations()) DrawOwnFrame();
        if (!ownFrame_) MakeRoomForCaption();
    }
    // Once shown, before its first picture: asks the compositor for the frame and caption,
    // and draws them itself if the compositor will not.
    void AskForCompositorFrame() {
        if (!OnWayland() || ownFrame_) return;
        decoration_ = AskForFrame(this);
        if (!decoration_ || !decoration_->CompositorDraws()) DrawOwnFrame();
    }
    bool DrawsOwnFrame() const { return ownFrame_; }

    void setVisible(bool visible) override {
        if (!visible) decoration_.reset();  // before the toolkit hides the box
        QMessageBox::setVisible(visible);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QMessageBox::paintEvent(e);
        if (!ownFrame_) return;
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), false);
        const QRect bar = CaptionBar();
        p.fillRect(bar, palette().color(QPalette::Active, QPalette::Highlight));
        p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
        p.setFont(CaptionFont());
        p.drawText(bar.adjusted(kCaptionPadding, 0, -kCaptionPadding, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
    }

private:
    static constexpr int kFrame = 3;  // the raised panel's two rings, and one of the box's face
    static constexpr int kCaptionPadding = 4;

    QFont CaptionFont() const {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    QRect CaptionBar() const {
        const int height = QFontMetrics(CaptionFont()).height() + 2 * kCaptionPadding;
        return QRect(kFrame, kFrame, width() - 2 * kFrame, height);
    }
    // The box as the toolkit sizes it fits its caption where the desktop draws the caption at
    // the window's scale. Where the desktop draws it larger (its own 2x over a layout shown at
    // 1x), the box is made as much wider as the caption needs there: the window manager would
    // cut it short otherwise ("Lo...rk" under openbox at 192 dpi). The caption is reckoned in
    // the box's bold font, beside an icon and three buttons as wide as the title bar is high,
    // with a little room at each end; the button row, which spans the box, holds the width,
    // so that the toolkit's own sizing and centring of the box count it.
    void MakeRoomForCaption() {
        const double times = DesktopFrameScale();
        auto* buttons = findChild<QDialogButtonBox*>();
        if (times <= 1.0 || !buttons) return;
        const QFontMetrics metrics(CaptionFont());
        const int bar = metrics.height() + 2 * kCaptionPadding;
        const int wanted = static_cast<int>(
            std::ceil(times * (metrics.horizontalAdvance(windowTitle()) + 5 * bar)));
        const QMargins around = layout()->contentsMargins() + contentsMargins();
        buttons->setMinimumWidth(wanted - around.left() - around.right());
    }
    // Room for the frame and the caption bar round the box's own contents. Once the box is
    // shown its size is fixed, and grows by as much.
    void DrawOwnFrame() {
        ownFrame_ = true;
        const QMargins before = contentsMargins();
        const int bar = CaptionBar().height();
        const QMargins after(kFrame, kFrame + bar, kFrame, kFrame);
        setContentsMargins(after);
        if (isVisible()) {
            setFixedSize(size().grownBy(after - before));
            update();
        }
    }

    std::unique_ptr<Decoration> decoration_;
    bool ownFrame_ = false;
};

// The window the box belongs to: the active one, or else the program's main window.
QWidget* BoxOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<QMainWindow*>(top)) return top;
    }
    return nullptr;
}

class RealMessageBox : public MessageBox {
public:
    void Show(const std::string& text, const std::string& title) override {
        QWidget* owner = BoxOwner();
        CaptionedBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                         QString::fromStdString(text), QMessageBox::Ok, owner);
        // As the toolkit's own modal run of a dialog, with the compositor asked in between
        // the showing and the first picture.
        // (The box's modality is set first: setting it sets the box's window flags anew.)
        box.setWindowModality(Qt::ApplicationModal);
        box.Prepare();
        box.show();
        box.AskForCompositorFrame();
        // A click on the window behind the box must not leave the game without a keyboard.
        const auto keys = SendKeysTo(&box);
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
        // Some window managers hand the focus back to no one when the box closes, least of
        // all to a window kept out of the task bar, so the window asks for it itself. Once
        // active again, the toolkit gives the focus back to the control that had it.
        if (owner) {
            owner->raise();
            owner->activateWindow();
        }
    }
};

RealClock realClock;
RealMessageBox realMessageBox;
Clock* clock_ = nullptr;
RandomSource* random_ = nullptr;
MessageBox* messageBox_ = nullptr;
std::function<void()> endHandler;
double desktopFrameScale = 1.0;

}  // namespace

Clock& CurrentClock() {
    return clock_ ? *clock_ : realClock;
}
void SetClock(Clock* c) {
    clock_ = c;
}
RandomSource& CurrentRandom() {
    static const std::unique_ptr<RandomSource> real = NewRandomSource();
    return random_ ? *random_ : *real;
}
std::unique_ptr<RandomSource> NewRandomSource() {
    return std::make_unique<RealRandom>();
}
void SetRandom(RandomSource* r) {
    random_ = r;
}
void SetDesktopFrameScale(double times) {
    desktopFrameScale = times;
}
double DesktopFrameScale() {
    return desktopFrameScale;
}

MessageBox& CurrentMessageBox() {
    return messageBox_ ? *messageBox_ : realMessageBox;
}
void SetMessageBox(MessageBox* b) {
    messageBox_ = b;
}

std::string ProgramFolder() {
#if defined(__linux__)
    // The real program file, links resolved, as the file system's bytes: a folder name need not
    // be valid text in any encoding, and must reach the open call unchanged.
    std::string file(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", file.data(), file.size());
        if (n < 0) break;
        if (static_cast<std::size_t>(n) < file.size()) {
            file.resize(static_cast<std::size_t>(n));
            const std::size_t slash = file.rfind('/');
            if (slash == std::string::npos) break;
            return slash == 0 ? "/" : file.substr(0, slash);
        }
        file.resize(file.size() * 2);
    }
#endif
    return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
}

std::string Format(long value, const std::string& pattern) {
    const size_t digits = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '0'));
    std::string body = std::to_string(value < 0 ? -value : value);
    if (body.size() < digits) body.insert(0, digits - body.size(), '0');
    return value < 0 ? "-" + body : body;
}

long Val(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

void SetEndProgramHandler(std::function<void()> handler) {
    endHandler = std::move(handler);
}

void EndProgram() {
    if (endHandler) {
        endHandler();
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // At once: no event is handled after this, whatever handler or pump we are inside.
    _exit(0);
}

}  // namespace platform
