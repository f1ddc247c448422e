#include "intro/fades.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/platform/timing.h"
#include "tests/support/machine_fixture.h"

namespace {

// Watches the DAC between the levels of a fade: with a tick at every service
// call, this handler runs before each port write, delay and retrace wait, and
// notes the watched entries whenever the clock has moved by more than port
// accesses take (between levels: a delay or a retrace wait).
constexpr int kFirstWatched = 10;
constexpr int kLastWatched = 12;
using Watched = std::array<uint8_t, (kLastWatched - kFirstWatched + 1) * 3>;

std::vector<Watched> g_states;
uint64_t g_last_time = 0;
int g_calls = 0;

Watched watched_entries() {
    Watched w;
    for (size_t i = 0; i < w.size(); ++i) w[i] = machine().dac.entries[kFirstWatched * 3 + i];
    return w;
}

void watching_handler() {
    ++g_calls;
    const uint64_t now = platform_now_ns();
    if (now - g_last_time >= 10 * kPortAccessNs && (g_states.empty() || g_states.back() != watched_entries()))
        g_states.push_back(watched_entries());
    g_last_time = now;
}

class FadesTest : public MachineTest {
protected:
    HostOptions options() const override { return {.tick_every_call = true}; }
    void SetUp() override {
        MachineTest::SetUp();
        g_states.clear();
        g_calls = 0;
        g_last_time = platform_now_ns();
        machine().dac.entries.fill(kMarker);
        for (int e = 0; e < 256; ++e) {
            palette[3 * e] = static_cast<uint8_t>(e % 64);
            palette[3 * e + 1] = static_cast<uint8_t>(63 - e % 64);
            palette[3 * e + 2] = static_cast<uint8_t>((e * 5) % 64);
        }
        // A 63 among the watched entries: every level then changes them.
        palette[3 * 11 + 1] = 63;
    }
    void watch() { set_interrupt_vector(kTimerInterrupt, watching_handler); }
    void unwatch() { set_interrupt_vector(kTimerInterrupt, bios_timer_handler); }

    Watched clamped(uint8_t level) const {
        Watched w;
        for (size_t i = 0; i < w.size(); ++i) w[i] = std::min(palette[kFirstWatched * 3 + i], level);
        return w;
    }
    static constexpr uint8_t kMarker = 33;
    Palette palette{};
};

constexpr uint64_t kFrameNs = kVgaFrameNs;

TEST_F(FadesTest, FadeOutJumpsToThePaletteThenStepsDownToBlack) {
    watch();
    fade_out_clamp(kFirstWatched, kLastWatched, 1, palette);
    unwatch();
    g_states.push_back(watched_entries());
    // The marker, then one state per level: 63 (the palette itself) down to 0.
    ASSERT_EQ(g_states.size(), 65u);
    EXPECT_EQ(g_states[1], clamped(63));
    for (int level = 63; level >= 0; --level) EXPECT_EQ(g_states[64 - level], clamped(level)) << level;
    EXPECT_EQ(g_states.back(), Watched{});
}

TEST_F(FadesTest, FadeInClimbsFromBlackToThePalette) {
    watch();
    fade_in_clamp(kFirstWatched, kLastWatched, 1, palette);
    unwatch();
    g_states.push_back(watched_entries());
    ASSERT_EQ(g_states.size(), 65u);
    for (int level = 0; level <= 63; ++level) EXPECT_EQ(g_states[level + 1], clamped(level)) << level;
}

TEST_F(FadesTest, ComponentsAbove63EndAt63) {
    palette.fill(200);
    fade_in_clamp(0, 255, 0, palette);
    for (uint8_t v : machine().dac.entries) ASSERT_EQ(v, 63);
}

TEST_F(FadesTest, APartialRangeLeavesOtherEntriesAlone) {
    fade_in_clamp(kFirstWatched, kLastWatched, 0, palette);
    for (int e = 0; e < 256; ++e) {
        const bool in_range = e >= kFirstWatched && e <= kLastWatched;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(machine().dac.entries[3 * e + c], in_range ? palette[3 * e + c] : kMarker);
        }
    }
}

TEST_F(FadesTest, AnEmptyRangeStillTakesSixtyFourDelaysAndRetraces) {
    for (auto fade : {fade_out_clamp, fade_in_clamp}) {
        wait_retrace();
        const uint64_t start = platform_now_ns();
        fade(20, 10, 1, palette);
        // Each level: 1 ms, then on to the next retrace: one frame a level.
        const uint64_t elapsed = platform_now_ns() - start;
        EXPECT_GT(elapsed, 63 * kFrameNs);
        EXPECT_LT(elapsed, 65 * kFrameNs);
        for (uint8_t v : machine().dac.entries) ASSERT_EQ(v, kMarker);
    }
}

TEST_F(FadesTest, AWholePaletteLevelOutlastsTheRetraceSoLevelsFallOnSuccessiveFrames) {
    // 256 entries of four port writes take about a millisecond, far longer
    // than a retrace: each level waits for the next one, as on the PC.
    wait_retrace();
    delay_ms(2);
    const uint64_t start = platform_now_ns();
    fade_out_clamp(0, 255, 0, palette);
    const uint64_t elapsed = platform_now_ns() - start;
    EXPECT_GT(elapsed, 63 * kFrameNs);
    EXPECT_LT(elapsed, 65 * kFrameNs);
}

TEST_F(FadesTest, DelayZeroStillWaitsForARetraceAtEveryLevel) {
    wait_retrace();
    delay_ms(2);  // out of the retrace
    const uint64_t start = platform_now_ns();
    watch();
    fade_out_clamp(20, 10, 0, palette);
    unwatch();
    // Waited for the next retrace, and all 64 levels ran inside it.
    const uint64_t elapsed = platform_now_ns() - start;
    EXPECT_GT(elapsed, kFrameNs - 3000000);
    EXPECT_LT(elapsed, kFrameNs);
    // A delay and a retrace wait, each a service call, for each level.
    EXPECT_GE(g_calls, 128);
}

}  // namespace
