// The real random generator and its reseed from the clock, read from a clock the test sets.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Services.h"
#include "support/Fakes.h"

using testing_support::FakeClock;

namespace {

class RandomTest : public ::testing::Test {
protected:
    RandomTest() { platform::SetClock(&clock); }
    ~RandomTest() override { platform::SetClock(nullptr); }

    // The first draws of a generator fresh from the program's start, reseeded `reseeds` times
    // at each of the readings in turn.
    static std::vector<float> Draws(FakeClock& clock, std::initializer_list<double> readings,
                                    int reseeds) {
        const std::unique_ptr<platform::RandomSource> random = platform::NewRandomSource();
        for (double t : readings) {
            clock.seconds = t;
            for (int i = 0; i < reseeds; ++i) random->Reseed();
        }
        std::vector<float> draws;
        for (int i = 0; i < 6; ++i) draws.push_back(random->Next());
        return draws;
    }

    FakeClock clock;
};

TEST_F(RandomTest, DrawsLieInTheUnitInterval) {
    const std::unique_ptr<platform::RandomSource> random = platform::NewRandomSource();
    for (int i = 0; i < 100000; ++i) {
        const float r = random->Next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST_F(RandomTest, EveryReseedAtOneReadingMovesTheSequenceOn) {
    // A field is opened after 0 to 59 reseeds, all within the same millisecond: no count may
    // lead back to a sequence another count gave, least of all an even count to the start.
    for (double reading : {0.0, 43200.5, 45296.789, 86399.999}) {
        SCOPED_TRACE(reading);
        std::set<std::vector<float>> seen;
        for (int reseeds = 0; reseeds <= 59; ++reseeds) {
            EXPECT_TRUE(seen.insert(Draws(clock, {reading}, reseeds)).second)
                << reseeds << " reseeds repeat an earlier sequence";
        }
    }
}

TEST_F(RandomTest, ReseedsAtDifferentReadingsLeadToDifferentSequences) {
    struct Case {
        const char* what;
        std::initializer_list<double> readings;
        int reseeds;
    };
    const Case cases[] = {
        {"noon", {43200.0}, 1},
        {"a millisecond later", {43200.001}, 1},
        {"a second later", {43201.0}, 1},
        {"noon, twice", {43200.0}, 2},
        {"a millisecond later, twice", {43200.001}, 2},
        {"midnight, twice", {0.0}, 2},
        {"noon, then a millisecond later", {43200.0, 43200.001}, 1},
        {"a millisecond later, then noon", {43200.001, 43200.0}, 1},
    };
    std::set<std::vector<float>> seen{Draws(clock, {}, 0)};
    for (const Case& c : cases) {
        EXPECT_TRUE(seen.insert(Draws(clock, c.readings, c.reseeds)).second) << c.what;
    }
}

TEST_F(RandomTest, TheSameReadingsGiveTheSameSequence) {
    EXPECT_EQ(Draws(clock, {43200.25, 50000.0}, 3), Draws(clock, {43200.25, 50000.0}, 3));
}

}  // namespace
