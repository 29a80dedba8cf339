// The anchor for start-up and memory: the least a Qt Widgets program shows, one empty window,
// borderless and maximised like the game's own. Built a second time with its audio open as the
// game opens its own (SDL_mixer, the same format and buffer), as the anchor for what the game
// holds once it has made a sound; and a third time with one label in the status line's font
// and text, as the anchor for the start-up: the first text shown costs the toolkit its font
// database.
#include <QApplication>
#include <QWidget>

#if defined(LOBWERK_BARE_WINDOW_LABEL)
#include <QFont>
#include <QLabel>
#endif

#if defined(LOBWERK_BARE_WINDOW_SOUND)
#include <SDL.h>
#include <SDL_mixer.h>
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
#if defined(LOBWERK_BARE_WINDOW_LABEL)
    QLabel label(QStringLiteral("Red's Turn"), &window);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    label.setFont(font);
    label.setGeometry(616, 518, 145, 28);
#endif
    window.showMaximized();
#if defined(LOBWERK_BARE_WINDOW_SOUND)
    // As the game does: SDL would otherwise take over the signal that ends the run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return 1;
    Mix_AllocateChannels(1);
#endif
    return QApplication::exec();
}
