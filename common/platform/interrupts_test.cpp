#include <gtest/gtest.h>

#include "common/platform/session.h"
#include "tests/support/machine_fixture.h"

namespace {

int g_calls = 0;
InterruptHandler g_previous = nullptr;

void counting_handler() {
    ++g_calls;
    call_interrupt_handler(g_previous);
}

class InterruptsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        g_calls = 0;
        g_previous = get_interrupt_vector(kTimerInterrupt);
    }
};

TEST_F(InterruptsTest, BiosHandlerCountsEighteenTicksASecond) {
    delay_ms(1000);
    EXPECT_EQ(bios_tick_count(), 18u);  // 18.2065 a second
    delay_ms(10000);
    EXPECT_EQ(bios_tick_count(), 200u);  // 11 s
}

TEST_F(InterruptsTest, ChainedHandlerRunsAndTheClockStillTicks) {
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    delay_ms(1000);
    EXPECT_EQ(g_calls, 18);
    EXPECT_EQ(bios_tick_count(), 18u);
    set_interrupt_vector(kTimerInterrupt, g_previous);
    delay_ms(1000);
    EXPECT_EQ(g_calls, 18);
}

// A host that slept through ticks while the program waited for a key counts
// each, when nothing but the BIOS's handler counts them; a program's own
// handler is never run by the host.
TEST_F(InterruptsTest, TicksAHostSleptThroughAreEachCountedWhenOnlyTheBiosCountsThem) {
    const uint64_t kSecond = 1000 * kNsPerMs;
    ASSERT_TRUE(timer_ticks_only_counted());
    host().wait_until(host().now_ns() + kSecond);  // a host's sleep: no service call
    count_timer_ticks_due();
    EXPECT_EQ(bios_tick_count(), 18u);  // and none more from the service call
    // Interrupts off: the host counts nothing; the latched tick comes as one
    // when they are on again.
    {
        InterruptGuard guard;
        host().wait_until(host().now_ns() + kSecond);
        count_timer_ticks_due();
        EXPECT_EQ(machine().tick_count, 18u);
    }
    EXPECT_EQ(machine().tick_count, 19u);
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    EXPECT_FALSE(timer_ticks_only_counted());
    host().wait_until(host().now_ns() + kSecond);
    count_timer_ticks_due();
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(machine().tick_count, 19u);
}

TEST_F(InterruptsTest, TicksAreHeldBackInsideTheGuardAndDeliveredAfter) {
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    {
        InterruptGuard guard;
        delay_ms(200);  // several ticks fall due
        EXPECT_EQ(g_calls, 0);
    }
    // Like the PIC, one latched request, delivered as the guard ends.
    EXPECT_EQ(g_calls, 1);
}

TEST_F(InterruptsTest, TicksMissedWhileInterruptsAreOffCollapseIntoOne) {
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    {
        InterruptGuard guard;
        delay_ms(200);  // the ticks of 54.9, 109.9 and 164.8 ms fall due
    }
    EXPECT_EQ(g_calls, 1);
    // The others are lost, not delivered late: further calls at the same
    // moment, and up to the next tick of the 54.9 ms grid, bring none.
    for (int i = 0; i < 5; ++i) bios_video_mode();
    delay_ms(19);  // 219 ms
    EXPECT_EQ(g_calls, 1);
    delay_ms(1);  // 220 ms: past the fourth tick at 219.7 ms
    EXPECT_EQ(g_calls, 2);
    EXPECT_EQ(bios_tick_count(), 2u) << "the BIOS clock lost the two ticks too";
}

TEST_F(InterruptsTest, TicksMissedInsideTheHandlerCollapseIntoOne) {
    // A handler that takes 130 ms: the ticks falling due meanwhile are one
    // request, delivered at the first service call after it returns.
    static int calls;
    calls = 0;
    set_interrupt_vector(kTimerInterrupt, [] {
        if (++calls == 1) delay_ms(130);  // from 54.9 to 184.9 ms
    });
    delay_ms(60);
    EXPECT_EQ(calls, 1);
    bios_video_mode();  // 184.9 ms: the ticks of 109.9 and 164.8 ms as one
    EXPECT_EQ(calls, 2);
    delay_ms(34);  // 218.9 ms
    EXPECT_EQ(calls, 2);
    delay_ms(1);  // 219.9 ms
    EXPECT_EQ(calls, 3);
}

TEST_F(InterruptsTest, TicksAreDeliveredOnlyAtServiceCalls) {
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    delay_ms(50);
    EXPECT_EQ(g_calls, 0);
    delay_ms(5);  // crosses 54.9 ms
    EXPECT_EQ(g_calls, 1);
}

class EveryCallTest : public InterruptsTest {
protected:
    HostOptions options() const override { return {.tick_every_call = true}; }
};

TEST_F(EveryCallTest, DebugOptionDeliversATickAtEveryEligibleCall) {
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    port_out(kDacWriteIndex, 0);
    port_out(kDacWriteIndex, 0);
    EXPECT_EQ(g_calls, 2);
    {
        InterruptGuard guard;
        port_out(kDacWriteIndex, 0);
        EXPECT_EQ(g_calls, 2);
    }
}

TEST_F(InterruptsTest, RunTimeErrorRestoresTheTimerVectorAndExitsWithItsNumber) {
    set_interrupt_vector(kTimerInterrupt, counting_handler);
    set_video_mode(kModeGraphics);
    EXPECT_EQ(exit_code_of([] { run_time_error(kErrorDiskRead); }), 100);
    EXPECT_EQ(machine().timer_vector, bios_timer_handler);
    EXPECT_EQ(machine().bios_mode, kModeText) << "the report is shown in text mode";
    EXPECT_EQ(text_row(1).substr(0, 34), "Runtime error 100: disk read error");
}

}  // namespace
