// A flight step allocates nothing: every allocation of the process is counted (the C library's
// and C++'s alike, the toolkit's too) while steps run, once the first steps have made what is
// kept for the run (the stamps, the glyphs, the fill's stack, the held pixels). And a New Game
// after the first makes no new image of the field's size: the landscape kept for clearing
// reuses the block the last one had, where a fresh one cost the pages of a third of a million
// pixels, faulted in anew at every game.
//
// A program of its own, built only without the sanitizers, which bring their own allocator.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <cstdlib>
#include <new>

#include "../ShotFixture.h"
#include "battlefield/Notch.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> large{0};  // of kLarge bytes or more
constexpr size_t kLarge = 64 * 1024;

// Each counted allocation passes here: a debugger's breakpoint shows where it came from.
[[gnu::noinline]] void Counted() {
    allocations.fetch_add(1);
    asm volatile("");
}

void Count(size_t n) {
    if (!counting.load(std::memory_order_relaxed)) return;
    Counted();
    if (n >= kLarge) large.fetch_add(1);
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
    Count(n);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    Count(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    Count(n);
    return __libc_realloc(p, n);
}
void* aligned_alloc(size_t align, size_t n) {
    Count(n);
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    Count(n);
    *out = __libc_memalign(align, n);
    return *out ? 0 : ENOMEM;
}
}

// The C++ allocations go through malloc above; these make sure they do, whatever the library's
// own operator new would call.
void* operator new(size_t n) {
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, size_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t) noexcept {
    free(p);
}

namespace {

using namespace shot_testing;

class FlightAllocationsTest : public ShotFixture {
protected:
    // Allocations made by `steps` flight steps of a long shot high over the field, flown a
    // first time to warm up and then again from the same start.
    long StepsAllocate(int steps) {
        BuildField(400, 100, 380, 600, 380);
        auto fly = [&] {
            ShellAt(20, 40, 400, 1200, 30);  // climbs for 120 steps, far from both tanks
            for (int i = 0; i < steps; ++i) Step();
            EXPECT_EQ(Firing, True) << "the shell came down";
        };
        fly();
        allocations = 0;
        counting = true;
        fly();
        counting = false;
        return allocations;
    }
};

TEST_F(FlightAllocationsTest, TheCounterSeesAllocations) {
    counting = true;
    void* p = malloc(16);
    auto* q = new int(3);
    counting = false;
    free(p);
    delete q;
    EXPECT_EQ(allocations, 2);
}

TEST_F(FlightAllocationsTest, AFlightStepAllocatesNothing) {
    EXPECT_EQ(StepsAllocate(50), 0);
}

TEST_F(FlightAllocationsTest, ANewGameAfterTheFirstMakesNoImageOfTheFieldsSize) {
    auto& field = form().pctField;
    const size_t fieldBytes = static_cast<size_t>(field.ImageWidth()) * field.ImageHeight() * 4;
    ASSERT_GE(fieldBytes, kLarge);
    form().SetupGame();
    field.Cls();
    const platform::Picture first = field.Snapshot();
    random.fallback = 0.3f;  // another landscape, tanks elsewhere
    large = 0;
    counting = true;
    form().SetupGame();
    counting = false;
    EXPECT_EQ(large, 0);

    // What clearing brings back is this game's landscape, not the last one's: the image as the
    // game left it, but for the tanks drawn into their notches since.
    const platform::Picture drawn = field.Snapshot();
    field.FilledBox(0, 0, 782, 464, platform::RGB(255, 0, 0));
    field.Cls();
    const platform::Picture kept = field.Snapshot();
    EXPECT_FALSE(kept.pixels == first.pixels) << "the same landscape twice";
    const platform::PixelRect red = battlefield::NotchBox(form().TankRed);
    const platform::PixelRect blue = battlefield::NotchBox(form().TankBlue);
    int differ = 0;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x)
            if (!platform::Contains(red, x, y) && !platform::Contains(blue, x, y) &&
                kept.At(x, y) != drawn.At(x, y))
                ++differ;
    EXPECT_EQ(differ, 0);
}

}  // namespace
