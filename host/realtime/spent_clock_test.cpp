#include "host/realtime/spent_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kOwed = 250 * kNsPerUs;

TEST(SpentClock, SmallStepsAreOwedUntilTheyAddUp) {
    SpentClock clock(kOwed);
    for (int port = 0; port < 250; ++port) clock.spend_until(clock.now(0) + kPortAccessNs, 0);
    EXPECT_EQ(clock.now(0), 250 * kPortAccessNs);
    EXPECT_FALSE(clock.owes_sleep(0));
    clock.spend_until(clock.now(0) + kPortAccessNs, 0);
    EXPECT_TRUE(clock.owes_sleep(0));
}

TEST(SpentClock, OversleepingDoesNotStretchAWaitOfManySteps) {
    // 500 delays of 1 ms, each sleep waking 80 us late: the emulated clock
    // keeps to the delays, and real time ends within one oversleep of them.
    SpentClock clock(kOwed);
    uint64_t real = 0;
    for (int step = 0; step < 500; ++step) {
        clock.spend_until(clock.now(real) + kNsPerMs, real);
        if (clock.owes_sleep(real)) real = clock.spent() + 80 * kNsPerUs;
    }
    EXPECT_EQ(clock.now(real), 500 * kNsPerMs);
    EXPECT_LE(real, 500 * kNsPerMs + 80 * kNsPerUs);
}

TEST(SpentClock, RealTimeLeadsByAtMostTheLagAndAWaitForAKeyCatchesUp) {
    SpentClock clock(kOwed);
    EXPECT_EQ(clock.now(100 * kNsPerMs), 100 * kNsPerMs - SpentClock::kMaxLagNs);
    clock.catch_up(100 * kNsPerMs);
    EXPECT_EQ(clock.now(100 * kNsPerMs), 100 * kNsPerMs);
    // Never backwards.
    EXPECT_EQ(clock.now(0), 100 * kNsPerMs);
}

}  // namespace
