#include <gtest/gtest.h>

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
