#include "host/realtime/real_time_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint64_t kMs = kNsPerMs;
constexpr uint64_t kOrigin = 7000 * kMs;  // the host clock's value at the start
constexpr PacerTiming kTiming{2 * kMs, 20 * kMs};

// The host's clock and the machine's answers, set by the test.
uint64_t g_host_ns = kOrigin;
bool g_in_handler = false;
uint64_t g_next_tick_ns = 0;
bool g_text_mode = true;
bool g_ticks_only_counted = false;
int g_ticks_counted_calls = 0;

uint64_t fake_host_clock() {
    return g_host_ns;
}

const PacedMachine kFakeMachine{[] { return g_in_handler; }, [] { return g_next_tick_ns; }, [] { return g_text_mode; },
                                [] { return g_ticks_only_counted; }, [] { ++g_ticks_counted_calls; }};

// A backend whose sleeps take exactly as long as asked (or, with
// `key_after_ns`, until a key that comes that long after the sleep began):
// it writes down what the pacer asks of it.
class RecordingHost final : public RealTimeHost {
public:
    explicit RecordingHost(PacerTiming timing = kTiming) : RealTimeHost(timing, fake_host_clock, kFakeMachine) {}

    std::vector<uint64_t> sleeps;  // real time at which each sleep was to end
    std::vector<bool> sleeps_for_key;
    std::vector<bool> waiting_turns;
    int serves = 0;
    int presents = 0;
    uint64_t key_after_ns = 0;
    bool shown = false;  // what display_shown answers
    std::vector<uint64_t> presented_at;  // the host clock at each present

    void video_mode_set(uint8_t) override {}
    void bell() override {}
    void program_ended(int) override {}
    using RealTimeHost::push_key;

private:
    void serve(uint64_t) override { ++serves; }
    void present(uint64_t) override {
        ++presents;
        presented_at.push_back(g_host_ns - kOrigin);
    }
    bool display_shown() override { return shown; }
    void sleep_until(uint64_t real_ns, bool wake_on_key) override {
        sleeps.push_back(real_ns);
        sleeps_for_key.push_back(wake_on_key);
        uint64_t end = clock().host_ns(real_ns);
        if (wake_on_key && key_after_ns != 0) end = std::min(end, g_host_ns + key_after_ns);
        g_host_ns = std::max(g_host_ns, end);
    }
    void waiting_changed(bool waiting) override { waiting_turns.push_back(waiting); }
};

class RealTimeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_host_ns = kOrigin;
        g_in_handler = false;
        g_next_tick_ns = 0;
        g_text_mode = true;
        g_ticks_only_counted = false;
        g_ticks_counted_calls = 0;
    }
};

TEST_F(RealTimeHostTest, SpentTimeIsSleptOffInPiecesWithTheBackendsTurnBeforeEach) {
    RecordingHost host;
    host.wait_until(1 * kMs);  // owed, but less than the owed amount
    EXPECT_TRUE(host.sleeps.empty());
    host.wait_until(51 * kMs);
    EXPECT_EQ(host.sleeps, (std::vector<uint64_t>{20 * kMs, 40 * kMs, 51 * kMs}));
    EXPECT_EQ(host.sleeps_for_key, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(host.now_ns(), 51 * kMs);
    EXPECT_EQ(host.serves, 2 + 3);  // after each wait, and before each sleep
}

TEST_F(RealTimeHostTest, TheTimerHandlersWaitsSleepButNeitherServeNorEndAWaitForAKey) {
    RecordingHost host;
    for (int poll = 0; poll < 3; ++poll) host.idle();
    ASSERT_EQ(host.waiting_turns, std::vector<bool>{true});
    host.serves = 0;
    host.presents = 0;
    g_in_handler = true;
    host.wait_until(host.now_ns() + 30 * kMs);
    host.poll();
    EXPECT_EQ(host.sleeps.size(), 1u + 2u);  // the wait for a key, then 20 + 10 ms
    EXPECT_EQ(host.serves, 0);
    EXPECT_EQ(host.presents, 0);
    EXPECT_EQ(host.waiting_turns, std::vector<bool>{true});
    g_in_handler = false;
    host.wait_until(host.now_ns() + kMs);
    EXPECT_EQ(host.waiting_turns, (std::vector<bool>{true, false}));
}

TEST_F(RealTimeHostTest, AProgramThatOnlyPollsTheKeyboardWaitsAfterTheThirdEmptyPoll) {
    RecordingHost host;
    host.wait_until(200 * kMs);
    host.sleeps.clear();
    host.sleeps_for_key.clear();
    g_next_tick_ns = 250 * kMs;
    g_text_mode = false;
    for (int poll = 0; poll < 2; ++poll) {
        host.poll();
        host.idle();
    }
    // Two empty polls: 10 us each, nothing slept, nothing shown for them.
    EXPECT_TRUE(host.sleeps.empty());
    EXPECT_EQ(host.now_ns(), 200 * kMs + 20 * kNsPerUs);
    EXPECT_TRUE(host.waiting_turns.empty());
    const int presents = host.presents;
    host.poll();
    host.idle();
    EXPECT_EQ(host.presents, presents + 1);
    EXPECT_EQ(host.sleeps, std::vector<uint64_t>{250 * kMs});
    EXPECT_EQ(host.sleeps_for_key, std::vector<bool>{true});
    EXPECT_EQ(host.waiting_turns, std::vector<bool>{true});
    // The time waited has passed for the program too.
    EXPECT_EQ(host.now_ns(), 250 * kMs);
    // A key ends the wait at once; so does a program that does more than
    // poll between two polls.
    host.push_key(0x1C0D);
    EXPECT_EQ(host.waiting_turns, (std::vector<bool>{true, false}));
    host.idle();
    host.idle();
    host.idle();
    EXPECT_EQ(host.waiting_turns, (std::vector<bool>{true, false, true}));
    host.poll();
    host.poll();
    host.idle();
    EXPECT_EQ(host.waiting_turns, (std::vector<bool>{true, false, true, false}));
}

// The wait for a key ends at the first of: the timer's next tick (unless a
// tick only counts), the cursor's next blink (text mode only, the first
// after 228.288157 ms), a key, and 100 ms; never sooner than one empty
// poll's time. Ticks that only count are counted after the wait.
TEST_F(RealTimeHostTest, AWaitForAKeyEndsAtTheFirstThingThatChangesTheScreen) {
    struct Case {
        const char* what;
        bool text_mode;
        bool ticks_only_counted;
        uint64_t next_tick_ns;
        uint64_t key_after_ns;  // 0: no key
        uint64_t wake_ns;  // asked for
        uint64_t resumed_ns;  // the emulated clock afterwards
    };
    const Case cases[] = {
        {"the tick, in mode 13h", false, false, 250 * kMs, 0, 250 * kMs, 250 * kMs},
        {"the blink, before the tick", true, false, 250 * kMs, 0, 228288157, 228288157},
        {"the tick, before the blink", true, false, 210 * kMs, 0, 210 * kMs, 210 * kMs},
        {"no tick coming: 100 ms", false, false, 900 * kMs, 0, 300 * kMs + 20 * kNsPerUs, 300 * kMs + 20 * kNsPerUs},
        {"a tick already due", false, false, 150 * kMs, 0, 200 * kMs + 10 * kNsPerUs, 200 * kMs + 20 * kNsPerUs},
        {"a key", false, false, 250 * kMs, 5 * kMs, 250 * kMs, 205 * kMs},
        {"a tick that only counts: 100 ms", false, true, 250 * kMs, 0, 300 * kMs + 20 * kNsPerUs,
         300 * kMs + 20 * kNsPerUs},
        {"a tick that only counts, before the blink", true, true, 210 * kMs, 0, 228288157, 228288157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        RecordingHost host;
        host.wait_until(200 * kMs);
        host.sleeps.clear();
        g_text_mode = c.text_mode;
        g_ticks_only_counted = c.ticks_only_counted;
        g_next_tick_ns = c.next_tick_ns;
        host.key_after_ns = c.key_after_ns;
        for (int poll = 0; poll < 3; ++poll) host.idle();
        EXPECT_EQ(host.sleeps, std::vector<uint64_t>{c.wake_ns});
        EXPECT_EQ(host.now_ns(), c.resumed_ns);
        EXPECT_EQ(g_ticks_counted_calls, c.ticks_only_counted ? 1 : 0);
    }
}

TEST_F(RealTimeHostTest, ABusyProgramIsShownAtMostOncePerVgaFrame) {
    RecordingHost host;
    // 100 ms of work in steps of 1 ms, a service call after each: frames
    // are 14.268 ms apart, so shown at 0, 15, 30, 45, 60, 75 and 90 ms.
    for (int ms = 1; ms <= 100; ++ms) {
        host.poll();
        host.wait_until(ms * kMs);
    }
    EXPECT_EQ(host.presents, 7);
}

// With all that was drawn shown, time spent is slept off only once it is
// more than the larger amount owed (10 ms here), in one sleep; something
// new is shown only after the debt is slept off.
TEST_F(RealTimeHostTest, WhileNothingNewIsDrawnTheSleepWaitsForTheLargerDebt) {
    constexpr PacerTiming kDeferring{2 * kMs, 30 * kMs, 10 * kMs};
    struct Case {
        const char* what;
        bool shown;
        std::vector<uint64_t> sleeps;
    };
    const Case cases[] = {
        {"all shown: one sleep for both waits", true, {16 * kMs}},
        // Shown after the first wait (the first frame is due at once); at
        // the second the next frame is not yet due: nothing can be shown.
        {"something not yet shown: a sleep before it is shown", false, {8 * kMs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        RecordingHost host(kDeferring);
        host.shown = c.shown;
        host.wait_until(8 * kMs);
        host.wait_until(16 * kMs);
        EXPECT_EQ(host.sleeps, c.sleeps);
        EXPECT_EQ(host.now_ns(), 16 * kMs);
    }
    // The program draws after two waits that were not slept off: the debt
    // is slept off before what it drew is shown.
    SetUp();
    RecordingHost host(PacerTiming{2 * kMs, 30 * kMs, 20 * kMs});
    host.shown = true;
    host.wait_until(8 * kMs);
    host.wait_until(16 * kMs);
    EXPECT_TRUE(host.sleeps.empty());
    host.shown = false;
    host.wait_until(23 * kMs);
    EXPECT_EQ(host.sleeps, std::vector<uint64_t>{23 * kMs});
    EXPECT_EQ(host.presented_at.back(), 23 * kMs);
    // And when the program, having drawn, polls the keyboard.
    host.shown = true;
    host.wait_until(40 * kMs);
    host.shown = false;
    g_next_tick_ns = 100 * kMs;
    host.idle();
    EXPECT_EQ(host.sleeps, (std::vector<uint64_t>{23 * kMs, 40 * kMs + kIdleStepNs}));
}

// An animation's frame: it is shown, the program waits for a retrace
// (nothing new drawn), draws the next picture and waits for the next
// retrace, and a timer tick cuts that wait short before the next frame is
// due (14.27 ms after the last). Within the larger debt the tick costs no
// sleep: one sleep, ended when the picture is shown; beyond it, a sleep at
// the tick too. The program sees the tick at the same emulated time.
TEST_F(RealTimeHostTest, ATickBeforeTheNextFrameIsDueCostsNoSleepWithinTheLargerDebt) {
    struct Case {
        const char* what;
        uint64_t unchanged_owed_ns;
        std::vector<uint64_t> sleeps;
    };
    const Case cases[] = {
        {"12 ms owed at the tick, 20 allowed", 20 * kMs, {16 * kMs}},
        {"12 ms owed at the tick, 10 allowed", 10 * kMs, {12 * kMs, 16 * kMs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        RecordingHost host(PacerTiming{2 * kMs, 30 * kMs, c.unchanged_owed_ns});
        host.wait_until(1 * kMs);  // shown at once: the first frame is due
        host.shown = true;
        host.wait_until(8 * kMs);  // the first retrace
        host.shown = false;  // the next picture is drawn
        host.wait_until(12 * kMs);  // the tick
        EXPECT_EQ(host.now_ns(), 12 * kMs);
        host.wait_until(16 * kMs);  // the second retrace: the next frame is due
        EXPECT_EQ(host.sleeps, c.sleeps);
        EXPECT_EQ(host.presented_at, (std::vector<uint64_t>{0, 16 * kMs}));
    }
}

}  // namespace
