#include "host/realtime/real_time_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kOwed = 250 * kNsPerUs;
constexpr uint64_t kOrigin = 5000 * kNsPerMs;  // the host clock's value at the start

// The host's clock: set by the test, its reads counted.
uint64_t g_host_ns = kOrigin;
int g_reads = 0;

uint64_t fake_host_clock() {
    ++g_reads;
    return g_host_ns;
}

class RealTimeClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_host_ns = kOrigin;
        g_reads = 0;
    }
};

TEST_F(RealTimeClockTest, PortAccessesReadTheClockOnlyWhenASleepMayBeOwed) {
    RealTimeClock clock(kOwed, fake_host_clock);
    const int reads_at_start = g_reads;
    // A palette rotation: 1338 accesses of 1 us, each asking for the time
    // (several times, as the platform does) and spending its microsecond;
    // real time keeps up with the sleeps the clock asks for.
    int sleeps = 0;
    for (int port = 0; port < 1338; ++port) {
        for (int ask = 0; ask < 4; ++ask) clock.now();
        clock.spend_until(clock.now() + kPortAccessNs);
        if (clock.owes_sleep()) {
            ++sleeps;
            g_host_ns = clock.host_ns(clock.spent());
        }
    }
    EXPECT_EQ(clock.now(), 1338 * kPortAccessNs);
    EXPECT_EQ(sleeps, 5);
    // The 5 * 1338 questions read the clock one time in kQueriesPerRead,
    // plus a reading for each sleep owed.
    EXPECT_LE(g_reads - reads_at_start, 5 * 1338 / RealTimeClock::kQueriesPerRead + 2 * sleeps + 1);
}

TEST_F(RealTimeClockTest, ABusyProgramSeesRealTimeWithinAFewQuestions) {
    RealTimeClock clock(kOwed, fake_host_clock);
    g_host_ns = kOrigin + 100 * kNsPerMs;
    uint64_t seen = 0;
    for (int ask = 0; ask < RealTimeClock::kQueriesPerRead; ++ask) seen = clock.now();
    EXPECT_EQ(seen, 100 * kNsPerMs - SpentClock::kMaxLagNs);
}

TEST_F(RealTimeClockTest, AnOldReadingThatOwesIsCheckedAfresh) {
    RealTimeClock clock(kOwed, fake_host_clock);
    clock.spend_until(kNsPerMs);
    g_host_ns = kOrigin + kNsPerMs;  // the time has passed meanwhile
    EXPECT_FALSE(clock.owes_sleep());
    EXPECT_EQ(clock.real(), kNsPerMs);
}

TEST_F(RealTimeClockTest, ReadingsNeverRunBackwardsAndAWaitForAKeyCatchesUp) {
    RealTimeClock clock(kOwed, fake_host_clock);
    g_host_ns = kOrigin + 300 * kNsPerMs;
    clock.catch_up();
    EXPECT_EQ(clock.now(), 300 * kNsPerMs);
    g_host_ns = kOrigin + 200 * kNsPerMs;
    EXPECT_EQ(clock.read_real(), 300 * kNsPerMs);
    g_host_ns = kOrigin - kNsPerMs;  // before the start
    EXPECT_EQ(clock.read_real(), 300 * kNsPerMs);
    EXPECT_EQ(clock.host_ns(clock.real()), kOrigin + 300 * kNsPerMs);
}

}  // namespace
