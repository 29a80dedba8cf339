// The monkey let loose on the real window. `make test` sends a short run with a fixed seed;
// `make soak` a long one. LOBWERK_MONKEY_SEED and LOBWERK_MONKEY_EVENTS replay any run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "monkey/Monkey.h"

namespace {

long FromEnvironment(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 0) : fallback;
}

class MonkeyTest : public testing_support::GameFixture {};

TEST_F(MonkeyTest, RandomEventsBreakNoRuleOfTheGame) {
    const auto seed = static_cast<std::uint64_t>(FromEnvironment("LOBWERK_MONKEY_SEED", 20261222));
    const long events = FromEnvironment("LOBWERK_MONKEY_EVENTS", 3000);
    std::cout << "monkey: seed " << seed << " (replay with LOBWERK_MONKEY_SEED=" << seed
              << " LOBWERK_MONKEY_EVENTS=" << events << ")" << std::endl;
    monkey::SeededRandom draws(seed);
    platform::SetRandom(&draws);

    monkey::Monkey monkey(form(), clock, sound, seed);
    monkey.Run(events);
    platform::SetRandom(&random);

    std::cout << "monkey: " << monkey.Events() << " events, " << monkey.Destructions()
              << " tanks destroyed, nesting up to " << monkey.DeepestNesting() << " deep"
              << std::endl;
    EXPECT_EQ(monkey.Events(), events);
    // A run that never destroys a tank or never nests tests too little.
    if (events >= 3000) {
        EXPECT_GT(monkey.Destructions(), 0);
        EXPECT_GE(monkey.DeepestNesting(), 2);
    }
}

}  // namespace
