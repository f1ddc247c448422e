#include "reader/graphics/palette_control.h"

#include <gtest/gtest.h>

#include <array>

#include "common/platform/machine.h"
#include "common/platform/program.h"
#include "common/platform/timing.h"
#include "tests/support/machine_fixture.h"

#include <cmath>
#include "reader/shell/reader_state.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb dac_entry(int entry) {
    const auto& e = machine().dac.entries;
    return {e[entry * 3], e[entry * 3 + 1], e[entry * 3 + 2]};
}

Rgb palette_entry(const Palette& palette, int entry) {
    return {palette[entry * 3], palette[entry * 3 + 1], palette[entry * 3 + 2]};
}

// Every entry distinct: red is the entry number (mod 64), green and blue tell
// the upper bits apart.
Palette distinct_palette() {
    Palette palette{};
    for (int entry = 0; entry < 256; ++entry) {
        palette[entry * 3] = entry % 64;
        palette[entry * 3 + 1] = entry / 64;
        palette[entry * 3 + 2] = 63 - entry % 64;
    }
    return palette;
}

Palette uniform_palette(uint8_t value) {
    Palette palette;
    palette.fill(value);
    return palette;
}

// The two menu-frame colours of the built-in graphics palette.
constexpr Rgb kGreen{0, 45, 0};
constexpr Rgb kPale{63, 63, 62};

Palette menu_palette() {
    Palette palette = distinct_palette();
    for (int c = 0; c < 3; ++c) {
        palette[226 * 3 + c] = kGreen[c];
        palette[227 * 3 + c] = kPale[c];
    }
    return palette;
}

class PaletteControlTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        use_interrupts = true;
        brightness = 100;
        rotation_index = 0;
        saved_timer_vector = nullptr;
        graphics_palette = distinct_palette();
        // A marker in every DAC entry shows which ones a call leaves alone.
        machine().dac.entries.fill(7);
    }
};

TEST_F(PaletteControlTest, SetPaletteLoadsAllEntriesAsStored) {
    const Palette palette = distinct_palette();
    set_palette(palette);
    EXPECT_EQ(machine().dac.entries, palette);
}

TEST_F(PaletteControlTest, FirstRotationMovesIndexFromZeroToTwo) {
    rotate_palette();
    EXPECT_EQ(rotation_index, 2);
    // DAC entry d shows palette entry ((d - 1 + 2) mod 223) + 1.
    EXPECT_EQ(dac_entry(1), palette_entry(graphics_palette, 3));
    EXPECT_EQ(dac_entry(100), palette_entry(graphics_palette, 102));
    EXPECT_EQ(dac_entry(221), palette_entry(graphics_palette, 223));
    EXPECT_EQ(dac_entry(222), palette_entry(graphics_palette, 1));
    EXPECT_EQ(dac_entry(223), palette_entry(graphics_palette, 2));
}

TEST_F(PaletteControlTest, IndexWrapsFrom223ToOneNeverZero) {
    rotation_index = 222;
    rotate_palette();  // 223, then 1
    EXPECT_EQ(rotation_index, 1);
    EXPECT_EQ(dac_entry(1), palette_entry(graphics_palette, 2));
    EXPECT_EQ(dac_entry(223), palette_entry(graphics_palette, 1));

    rotation_index = 221;
    rotate_palette();  // 222, then 223: every entry shows its own colour
    EXPECT_EQ(rotation_index, 223);
    for (int entry = 1; entry <= 223; ++entry)
        EXPECT_EQ(dac_entry(entry), palette_entry(graphics_palette, entry)) << entry;
}

TEST_F(PaletteControlTest, RotationTouchesOnlyEntries1To223) {
    rotate_palette();
    EXPECT_EQ(dac_entry(0), (Rgb{7, 7, 7}));
    for (int entry = 224; entry <= 255; ++entry) EXPECT_EQ(dac_entry(entry), (Rgb{7, 7, 7}));
    // The index is left just past the ramp.
    EXPECT_EQ(machine().dac.write_index, 224);
}

TEST_F(PaletteControlTest, BrightnessScalesAndTruncates) {
    struct Case {
        uint8_t brightness;
        uint8_t component;
        uint8_t shown;
    };
    const Case cases[] = {
        {0, 63, 0}, {0, 1, 0}, {50, 63, 31}, {50, 45, 22}, {50, 1, 0}, {100, 63, 63}, {100, 1, 1}, {99, 63, 62},
    };
    for (const Case& c : cases) {
        graphics_palette = uniform_palette(c.component);
        brightness = c.brightness;
        rotate_palette();
        for (int entry = 1; entry <= 223; ++entry)
            ASSERT_EQ(dac_entry(entry), (Rgb{c.shown, c.shown, c.shown}))
                << "brightness " << int(c.brightness) << " entry " << entry;
    }
}

TEST_F(PaletteControlTest, FadeLeavesRampBlackAndUpperEntriesUntouched) {
    fade_palette(0, 223, 1, graphics_palette);
    for (int entry = 0; entry <= 223; ++entry) EXPECT_EQ(dac_entry(entry), (Rgb{0, 0, 0}));
    for (int entry = 224; entry <= 255; ++entry) EXPECT_EQ(dac_entry(entry), (Rgb{7, 7, 7}));
}

TEST_F(PaletteControlTest, FadeWithFirstAboveLastChangesNothing) {
    fade_palette(10, 9, 3, graphics_palette);
    for (int entry = 0; entry <= 255; ++entry) EXPECT_EQ(dac_entry(entry), (Rgb{7, 7, 7}));
    EXPECT_EQ(machine().dac.write_index, 10);
}

TEST_F(PaletteControlTest, FadeOfTheLastEntryEnds) {
    // last = 255 must not run the entry counter round.
    fade_palette(250, 255, 2, graphics_palette);
    for (int entry = 250; entry <= 255; ++entry) EXPECT_EQ(dac_entry(entry), (Rgb{0, 0, 0}));
    EXPECT_EQ(dac_entry(249), (Rgb{7, 7, 7}));
}

TEST_F(PaletteControlTest, HighlightShowsExactlyTheSelectedFrame) {
    graphics_palette = menu_palette();
    struct Case {
        int8_t selected;
        int green_entry;  // 0: no frame shows
    };
    for (const Case c : {Case{1, 226}, Case{2, 227}, Case{3, 228}, Case{4, 229}, Case{0, 0}, Case{5, 0}}) {
        highlight_menu_entry(c.selected);
        for (int entry = 226; entry <= 229; ++entry)
            EXPECT_EQ(dac_entry(entry), entry == c.green_entry ? kGreen : kPale)
                << "selected " << int(c.selected) << " entry " << entry;
        EXPECT_EQ(dac_entry(225), (Rgb{7, 7, 7}));
        EXPECT_EQ(dac_entry(230), (Rgb{7, 7, 7}));
    }
}

TEST_F(PaletteControlTest, HighlightIgnoresBrightness) {
    graphics_palette = menu_palette();
    brightness = 0;
    highlight_menu_entry(2);
    EXPECT_EQ(dac_entry(227), kGreen);
    EXPECT_EQ(dac_entry(226), kPale);
}

TEST_F(PaletteControlTest, SetPaletteShowsFirstEntrySelected) {
    // What the built-in palette must hold for run_menu's first frame.
    graphics_palette = menu_palette();
    for (int c = 0; c < 3; ++c) {
        graphics_palette[228 * 3 + c] = kPale[c];
        graphics_palette[229 * 3 + c] = kPale[c];
    }
    set_palette(graphics_palette);
    const Palette loaded = machine().dac.entries;
    highlight_menu_entry(1);
    EXPECT_EQ(machine().dac.entries, loaded);
}

TEST_F(PaletteControlTest, HookTimerInstallsAndRestores) {
    const InterruptHandler before = get_interrupt_vector(kTimerInterrupt);
    hook_timer(true);
    EXPECT_EQ(machine().timer_vector, &timer_handler);
    EXPECT_EQ(saved_timer_vector, before);
    hook_timer(false);
    EXPECT_EQ(machine().timer_vector, before);
}

TEST_F(PaletteControlTest, HookTimerDoesNothingWithoutInterrupts) {
    use_interrupts = false;
    const InterruptHandler before = machine().timer_vector;
    hook_timer(true);
    EXPECT_EQ(machine().timer_vector, before);
    EXPECT_EQ(saved_timer_vector, nullptr);
    machine().timer_vector = bios_timer_handler;
    hook_timer(false);
    EXPECT_EQ(machine().timer_vector, &bios_timer_handler);
}

uint16_t rotation_seen_by_previous_handler = 0;
int previous_handler_calls = 0;
void recording_previous_handler() {
    rotation_seen_by_previous_handler = rotation_index;
    ++previous_handler_calls;
}

TEST_F(PaletteControlTest, TimerHandlerRotatesThenChains) {
    previous_handler_calls = 0;
    saved_timer_vector = recording_previous_handler;
    timer_handler();
    EXPECT_EQ(previous_handler_calls, 1);
    EXPECT_EQ(rotation_seen_by_previous_handler, 2);  // the rotation came first
}

TEST_F(PaletteControlTest, TimerHandlerKeepsTheClockTicking) {
    hook_timer(true);
    const uint32_t ticks = bios_tick_count();
    delay_ms(1000);  // about 18 ticks fall due
    wait_retrace();  // a service call to take the last one
    EXPECT_GE(bios_tick_count() - ticks, 17u);
    EXPECT_GT(rotation_index, 0);
    hook_timer(false);
}

// Delivers a pending tick at every service call that allows one: the
// handler's passes then fall between any two port writes of the main line.
class TickEveryCallTest : public PaletteControlTest {
protected:
    HostOptions options() const override { return {.tick_every_call = true}; }
};

TEST_F(TickEveryCallTest, HighlightStaysWholeWhileTheHandlerRuns) {
    graphics_palette = menu_palette();
    set_palette(graphics_palette);
    hook_timer(true);
    for (int8_t selected = 1; selected <= 4; ++selected) {
        delay_ms(200);  // several ticks fall due
        const uint32_t ticks = bios_tick_count();
        highlight_menu_entry(selected);
        const Palette after = machine().dac.entries;
        wait_retrace();  // lets any held-off tick through
        EXPECT_GT(bios_tick_count(), ticks) << "no tick came near the highlight";
        for (int entry = 224; entry <= 255; ++entry) {
            const Rgb expected = entry < 226 || entry > 229 ? palette_entry(graphics_palette, entry)
                                 : entry == 225 + selected  ? kGreen
                                                            : kPale;
            EXPECT_EQ((Rgb{after[entry * 3], after[entry * 3 + 1], after[entry * 3 + 2]}), expected)
                << "selected " << int(selected) << " entry " << entry;
        }
    }
    hook_timer(false);
}

// A handler that lets a millisecond pass at every service call, which moves
// the clock out of any retrace: each retrace wait then ends at a fresh one.
void millisecond_handler() {
    delay_ms(1);
}

TEST_F(TickEveryCallTest, FadeWaitsForARetraceOnEveryPass) {
    // One frame, one retrace.
    constexpr double kFrameNs = kVgaFrameNs;
    struct Case {
        uint8_t first, last;
        uint16_t steps;
    };
    for (const Case c : {Case{10, 9, 3}, Case{10, 9, 1}, Case{5, 5, 4}}) {
        machine().timer_vector = nullptr;
        wait_retrace();  // start at the beginning of a retrace
        const uint64_t start = platform_now_ns();
        machine().timer_vector = millisecond_handler;
        fade_palette(c.first, c.last, c.steps, graphics_palette);
        machine().timer_vector = nullptr;
        const double frames = (platform_now_ns() - start) / kFrameNs;
        EXPECT_EQ(std::lround(frames), c.steps + 1) << int(c.first) << ".." << int(c.last);
    }
}

TEST_F(TickEveryCallTest, AWholePaletteFadeShowsEachPassOnARetraceOfItsOwn) {
    // 768 port writes take longer than a retrace lasts, so the second pass
    // waits for the next one.
    machine().timer_vector = nullptr;
    wait_retrace();
    const uint64_t start = platform_now_ns();
    fade_palette(0, 255, 1, graphics_palette);
    const uint64_t end = platform_now_ns();
    EXPECT_GE(end - start, kVgaFrameNs);
    EXPECT_LT(end - start, kVgaFrameNs + 2 * kNsPerMs);
}

}  // namespace
