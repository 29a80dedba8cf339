#include "monkey/Monkey.h"

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>

namespace monkey {
namespace {

using namespace GAMESTUFF;

// A posted event that sends the next monkey event when it is delivered, and posts itself again.
// Posted events reach their receiver from every pump, the game's own nested ones included, and
// one posted while they are being delivered waits for the next pump: one event per pump.
class Trigger : public QObject {
public:
    explicit Trigger(std::function<void()> step) : step_(std::move(step)) {}
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    void Post() { QCoreApplication::postEvent(this, new QEvent(Kind())); }
    bool event(QEvent* e) override {
        if (e->type() != Kind()) return QObject::event(e);
        Post();
        step_();
        return true;
    }

private:
    std::function<void()> step_;
};

// Longer than any run: the toolkit's own timer never ticks the flight.
constexpr int kNoRealTicks = 3600 * 1000;

bool IsFlag(Flag f) {
    return f == True || f == False;
}

int Score(const platform::Label& box) {
    return static_cast<int>(platform::Val(box.Caption()));
}

}  // namespace

Monkey::Monkey(frmTank& form, testing_support::FakeClock& clock, SoundRecorder& sound,
               std::uint64_t seed)
    : form_(form), clock_(clock), sound_(sound), rng_(seed) {
    for (platform::Colour c : {kSkyCyan, kGroundGreen, kRedTank, kBlueTank, kShellOrange, kBlack}) {
        allowed_.insert(c);
    }
    for (platform::PictureBox* sprite :
         {&form_.TankRed, &form_.TankBlue, &form_.RDie, &form_.BDie, &form_.RDead, &form_.BDead}) {
        for (platform::Colour c : sprite->Snapshot().pixels) allowed_.insert(c);
    }
    // The flight timer ticks only when the monkey says so: a seed must replay the same run,
    // whatever the machine's speed.
    form_.tmTimer.SetInterval(kNoRealTicks);
    // The explosion's second passes in fifty waits, each running the events then pending.
    clock_.waitStep = 0.02;
    // The readouts follow their bars from the first change that rewrites them; the power
    // readout only while the last change of its bar came during a game.
    auto angle = form_.scrAngle.OnChange;
    form_.scrAngle.OnChange = [this, angle] {
        angleChanged_ = true;
        angle();
    };
    auto power = form_.scrPower.OnChange;
    form_.scrPower.OnChange = [this, power] {
        // Outside a game the bar moves without its readout.
        powerChangedInGame_ = GameOn == True;
        power();
    };
    form_.Show();
    QApplication::setActiveWindow(form_.Window());
    QApplication::processEvents();
    Baseline();
}

void Monkey::Run(long events) {
    limit_ = events_ + events;
    Trigger trigger([this] { Step(); });
    trigger.Post();
    while (events_ < limit_ && !testing::Test::HasFatalFailure()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::removePostedEvents(&trigger);
}

void Monkey::Step() {
    if (events_ >= limit_ || testing::Test::HasFatalFailure()) return;
    // Nested pumps beyond a few levels add nothing new and only make the run deep.
    if (depth_ >= 4) return;
    ++events_;
    ++depth_;
    deepest_ = std::max(deepest_, depth_);

    const int redBefore = Score(form_.lblRedScore);
    const int blueBefore = Score(form_.lblBlueScore);
    const std::size_t cuesBefore = sound_.Paths().size();
    const long epochBefore = Epoch();
    described_[depth_] = "nothing";

    Act();

    const std::vector<std::string> cues = sound_.Paths();
    long redHits = 0, blueHits = 0;
    for (std::size_t i = cuesBefore; i < cues.size(); ++i) {
        redHits += cues[i] == SoundDir + "REDHIT.WAV";
        blueHits += cues[i] == SoundDir + "BLUEHIT.WAV";
    }
    if (depth_ == 1) destructions_ += redHits + blueHits;
    // Red scores when Blue's tank is destroyed, one point a destruction.
    if (Score(form_.lblRedScore) != redBefore + blueHits ||
        Score(form_.lblBlueScore) != blueBefore + redHits) {
        ADD_FAILURE() << "scores went from " << redBefore << ":" << blueBefore << " to "
                      << form_.lblRedScore.Caption() << ":" << form_.lblBlueScore.Caption()
                      << " with " << blueHits << " blue and " << redHits << " red destructions";
    }
    if (Epoch() != epochBefore) groundEpoch_ = -1;  // the ground may have been built anew
    Check(described_[depth_] + ", " + std::to_string(depth_ - 1) + " pumps deep");
    --depth_;
}

void Monkey::PressKey(int key, int mods) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = form_.Window();
    const auto k = static_cast<Qt::Key>(key);
    const auto m = static_cast<Qt::KeyboardModifiers>(mods);
    switch (std::uniform_int_distribution<int>(0, 3)(rng_)) {
        case 0:  // a press held down: auto-repeats, then the release
        {
            const int repeats = std::uniform_int_distribution<int>(1, 120)(rng_);
            QTest::keyPress(target, k, m);
            for (int i = 0; i < repeats; ++i) {
                QKeyEvent again(QEvent::KeyPress, key, m, QString(), true);
                QApplication::sendEvent(target, &again);
                if (QApplication::focusWidget() != nullptr) target = QApplication::focusWidget();
            }
            QTest::keyRelease(target, k, m);
            break;
        }
        case 1:
            QTest::keyPress(target, k, m);
            break;
        case 2:
            QTest::keyRelease(target, k, m);
            break;
        default:
            QTest::keyClick(target, k, m);
    }
}

void Monkey::ClickOrDrag(platform::Control& control) {
    QWidget* w = control.Widget();
    if (w == nullptr || !w->isVisible()) return;
    auto spot = [&] {
        return QPoint(std::uniform_int_distribution<int>(0, std::max(w->width() - 1, 0))(rng_),
                      std::uniform_int_distribution<int>(0, std::max(w->height() - 1, 0))(rng_));
    };
    const QPoint from = spot();
    if (std::bernoulli_distribution(0.5)(rng_)) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, from);
        return;
    }
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    const int moves = std::uniform_int_distribution<int>(1, 8)(rng_);
    for (int i = 0; i < moves; ++i) {
        const QPoint to = spot();
        QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, spot());
}

void Monkey::Act() {
    std::uniform_int_distribution<int> pick(0, 99);
    const int roll = pick(rng_);
    // New games are rarer inside a pump, or every yield would be filled with further yields.
    const bool mayBuild = depth_ == 1 || std::bernoulli_distribution(0.02)(rng_);
    platform::Control* const focusable[] = {&form_.pctField, &form_.scrPower, &form_.scrAngle,
                                            &form_.cmdFire, &form_.Coordinate};

    if (roll < 40) {
        // Flight ticks, the most frequent event of a game.
        const int ticks = std::uniform_int_distribution<int>(1, 20)(rng_);
        described_[depth_] = "ticks";
        // Each tick run by hand moves the timer's next real tick one period on; starting the
        // period afresh keeps that within reach of the toolkit's timer.
        form_.tmTimer.SetInterval(kNoRealTicks);
        for (int i = 0; i < ticks && form_.tmTimer.Enabled(); ++i) form_.tmTimer.TickNow();
    } else if (roll < 62) {
        static const int kAimKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const int key = kAimKeys[std::uniform_int_distribution<int>(0, 3)(rng_)];
        described_[depth_] = "aim key " + std::to_string(key);
        PressKey(key, Qt::NoModifier);
    } else if (roll < 68) {
        if (!mayBuild && form_.cmdFire.Caption() == "RESET") return;
        described_[depth_] = "space";
        PressKey(Qt::Key_Space, Qt::NoModifier);
    } else if (roll < 73) {
        platform::Control* c = focusable[std::uniform_int_distribution<int>(0, 4)(rng_)];
        described_[depth_] = "focus " + c->Name();
        c->Widget()->setFocus(Qt::TabFocusReason);
    } else if (roll < 82) {
        platform::Control* c = std::bernoulli_distribution(0.5)(rng_)
                                   ? static_cast<platform::Control*>(&form_.scrAngle)
                                   : static_cast<platform::Control*>(&form_.scrPower);
        if (std::bernoulli_distribution(0.15)(rng_)) c = &form_.cmdFire;
        if (c == &form_.cmdFire && !mayBuild && form_.cmdFire.Caption() == "RESET") return;
        described_[depth_] = "mouse on " + c->Name();
        ClickOrDrag(*c);
    } else if (roll < 92) {
        // The menu's shortcuts, from whichever control has the focus.
        struct Shortcut {
            int key;
            int mods;
            bool clears;
        };
        static const Shortcut kKeys[] = {
            {Qt::Key_F2, Qt::NoModifier, true},   {Qt::Key_F3, Qt::NoModifier, false},
            {Qt::Key_F5, Qt::NoModifier, true},   {Qt::Key_F8, Qt::NoModifier, false},
            {Qt::Key_F12, Qt::NoModifier, false}, {Qt::Key_C, Qt::ControlModifier, false},
            {Qt::Key_Tab, Qt::NoModifier, false}, {Qt::Key_Return, Qt::NoModifier, false},
        };
        const Shortcut& s = kKeys[std::uniform_int_distribution<int>(0, 7)(rng_)];
        if (s.key == Qt::Key_F2 && !mayBuild) return;
        if (s.clears) ++clears_;
        described_[depth_] = "shortcut " + std::to_string(s.key);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(form_.Window()),
                        static_cast<Qt::Key>(s.key), static_cast<Qt::KeyboardModifiers>(s.mods));
    } else if (roll < 97) {
        static const char* const kItems[] = {"mnuGameNew", "mnuGamePause", "mnuGameEnd",
                                             "mnuGameCredits", "mnuGameSettings"};
        const char* item = kItems[std::uniform_int_distribution<int>(0, 4)(rng_)];
        const std::string name = item;
        if (name == "mnuGameNew" && !mayBuild) return;
        if (name == "mnuGameEnd") ++clears_;
        described_[depth_] = "menu " + name;
        form_.ChooseMenuItem(name);
    } else {
        // Time passes: the next game's seed and the waits see it.
        described_[depth_] = "time passes";
        clock_.seconds += std::uniform_real_distribution<double>(0.0, 90.0)(rng_);
        if (clock_.seconds >= 86400.0) clock_.seconds -= 86400.0;
    }
}

void Monkey::Baseline() {
    const platform::Picture field = form_.pctField.Snapshot();
    ground_.assign(field.pixels.size(), 0);
    for (std::size_t i = 0; i < field.pixels.size(); ++i)
        ground_[i] = field.pixels[i] == kGroundGreen;
    groundEpoch_ = Epoch();
}

void Monkey::Check(const std::string& what) {
    const std::string after = "after event " + std::to_string(events_) + " (" + what + ")";
    const struct {
        const char* name;
        Flag value;
    } flags[] = {{"GameOn", GameOn},         {"Firing", Firing},
                 {"Paused", Paused},         {"RedsTurn", RedsTurn},
                 {"RedLost", form_.RedLost}, {"JustFired", form_.JustFired},
                 {"KeyHeld", form_.KeyHeld}, {"ShotOver", form_.ShotOver}};
    for (const auto& f : flags) {
        ASSERT_TRUE(IsFlag(f.value)) << f.name << " holds " << f.value << " " << after;
    }
    ASSERT_EQ(Firing == True, form_.tmTimer.Enabled())
        << "Firing is " << Firing << " while the flight timer is "
        << (form_.tmTimer.Enabled() ? "on" : "off") << " " << after;
    ASSERT_EQ(form_.lblPause.Visible(), Paused == True) << after;

    const int angle = form_.scrAngle.Value();
    const int power = form_.scrPower.Value();
    ASSERT_TRUE(angle >= -90 && angle <= 90) << "angle " << angle << " " << after;
    ASSERT_TRUE(power >= 0 && power <= 1000) << "power " << power << " " << after;
    if (angleChanged_) {
        ASSERT_EQ(form_.lblAng.Caption(), std::to_string(90 - std::abs(angle))) << after;
    }
    if (powerChangedInGame_) {
        ASSERT_EQ(form_.lblPow.Caption(), std::to_string(power)) << after;
    }

    const platform::Picture field = form_.pctField.Snapshot();
    ASSERT_EQ(field.pixels.size(), ground_.size()) << after;
    const bool sameGame = groundEpoch_ == Epoch();
    for (std::size_t i = 0; i < field.pixels.size(); ++i) {
        const platform::Colour c = field.pixels[i];
        if (c != kSkyCyan && c != kGroundGreen && !allowed_.count(c)) {
            FAIL() << "colour " << std::hex << c << std::dec << " at ("
                   << i % static_cast<std::size_t>(field.width) << ", "
                   << i / static_cast<std::size_t>(field.width) << ") of the playfield " << after;
        }
        const bool green = c == kGroundGreen;
        if (sameGame && green && !ground_[i]) {
            FAIL() << "ground appeared at (" << i % static_cast<std::size_t>(field.width) << ", "
                   << i / static_cast<std::size_t>(field.width) << ") within a game " << after;
        }
        ground_[i] = green;
    }
    groundEpoch_ = Epoch();
}

}  // namespace monkey
