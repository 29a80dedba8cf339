// The program as it starts: the start-up procedure opens the window, and the cues it plays
// come from the program's own folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/frmTank.h"
#include "support/Fakes.h"
#include "support/SoundRecorder.h"

namespace {

TEST(StartUp, ARefusedFireSoundsTheWaveBesideTheProgram) {
    testing_support::FakeMessageBox messages;
    platform::SetMessageBox(&messages);
    SoundRecorder sound;

    // Once the window is open: the space bar on the playfield, before any game, then close.
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        QMainWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) {
                window = main;
            }
        }
        if (window == nullptr) return;
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        if (QWidget* focus = QApplication::focusWidget()) {
            QTest::keyClick(focus, Qt::Key_Space);
            pressed = true;
        }
        window->close();
    });
    EXPECT_EQ(Main(), 0);
    platform::SetMessageBox(nullptr);

    ASSERT_TRUE(pressed);
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(sound.Paths(), std::vector<std::string>{folder.string() + "/NEGATIVE.WAV"});
}

}  // namespace
