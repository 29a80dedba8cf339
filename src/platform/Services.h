#pragma once
// What the toolkit supplies besides windows: the clock, the random generator, the event pump,
// the message box, the program's folder, number formatting and the end of the program.
// Clock, random generator and message box can each be replaced, so that tests never sleep,
// never depend on the time of day and never block on a dialog.
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double SecondsSinceMidnight() = 0;  // with fractions
    virtual LocalTime Now() = 0;
    // Runs pending events, sleeping until the next event arrives or `maxSeconds` have passed,
    // whichever comes first. Never spins a core.
    virtual void WaitForEvents(double maxSeconds) = 0;
};
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr: the real clock again

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float Next() = 0;   // uniform in [0, 1)
    virtual void Reseed() = 0;  // mixes the clock into the generator
};
RandomSource& CurrentRandom();
void SetRandom(RandomSource* random);  // nullptr: the real generator again
// A real generator of its own, in the state the program's generator starts from.
std::unique_ptr<RandomSource> NewRandomSource();
inline float Rnd() {
    return CurrentRandom().Next();
}
inline void Randomize() {
    CurrentRandom().Reseed();
}

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Modal, OK only, no icon.
    virtual void Show(const std::string& text, const std::string& title) = 0;
};
MessageBox& CurrentMessageBox();
void SetMessageBox(MessageBox* box);  // nullptr: the real one again
inline void MsgBox(const std::string& text, const std::string& title) {
    CurrentMessageBox().Show(text, title);
}
// How many times the window's own scale the desktop draws the frames and captions of the
// program's windows at: the window manager at the DPI of the X resources, a compositor at its
// output's scale. 2 on a 2x desktop where the layout does not fit at 2 and is shown at 1; 1
// (the default) wherever the layout is shown at the desktop's own scale. The message box makes
// room for its caption at that size.
void SetDesktopFrameScale(double times);
double DesktopFrameScale();

// Runs the pending events once; other handlers may run inside it.
void DoEvents();

// The folder the program lies in, without a trailing separator.
std::string ProgramFolder();

// Formats a whole number with a pattern of zeros ("0000": at least four digits, leading zeros).
std::string Format(long value, const std::string& pattern);
// Reads the leading number of a text, 0 when there is none.
long Val(const std::string& text);

// Ends the program at once: no further events, nothing saved. Tests may take it over.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);  // empty: the real end again

}  // namespace platform
