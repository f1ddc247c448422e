// The intro's whole flow on the emulated PC, in process.
#include "intro/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/platform/bios_keys.h"
#include "common/status/status.h"
#include "intro/data/intro_data.h"
#include "intro/intro_state.h"
#include "intro/runs.h"
#include "tests/support/machine_fixture.h"

namespace {

const uint16_t kEscKey = bios_key_word(kScanEsc, KeyModifier::none);
const uint16_t kUpKey = grey_key_word(kScanUp, KeyModifier::none);

Palette distinct_palette() {
    Palette palette{};
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 37 + 11) % 64);
    return palette;
}

class IntroFlowTest : public MachineTest {
protected:
    HostOptions options() const override { return {.memory = memory}; }
    int32_t memory = -1;
};

TEST_F(IntroFlowTest, AKeyBeforeTheShowEndsItAfterOnePassAndEverythingIsPutBack) {
    // An unusual colour table at start, to see it restored exactly.
    const Palette start = distinct_palette();
    dac_write(0, start.data(), 256);
    const int32_t free_before = mem_available();
    keyboard_push(kUpKey);  // an extended key: two codes to drain
    keyboard_push(kEscKey);
    EXPECT_EQ(exit_code_of(intro_main), 0);
    EXPECT_EQ(saved_palette, start);
    EXPECT_EQ(machine().dac.entries, start);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(mem_available(), free_before);
    EXPECT_EQ(bios_video_mode(), kModeText);
    // The credit line: FEh and a space in colour 8, the text in colour 7.
    const std::string line = text_row(1);
    EXPECT_EQ(line.substr(0, 39), "\xFE Coded and Drawn by Kelvarn [Brenmoor]");
    EXPECT_EQ(text_attribute(1, 1), 8);
    EXPECT_EQ(text_attribute(2, 1), 8);
    EXPECT_EQ(text_attribute(3, 1), 7);
    EXPECT_EQ(text_colour, 7);
}

TEST_F(IntroFlowTest, StartUpLeavesABlackDacAndTheBackdropOnScreen) {
    start_intro();
    for (uint8_t v : machine().dac.entries) ASSERT_EQ(v, 0);
    EXPECT_EQ(bios_video_mode(), kModeGraphics);
    EXPECT_EQ(chord_width[0], 80);
    EXPECT_EQ(picture_palette[3 * 255], 63);
    // The backdrop went straight to the screen; its runs end one pixel early,
    // so the last pixel keeps colour 0 from the mode set.
    std::vector<uint8_t> backdrop(kPictureBytes, 0);
    unpack_runs(backdrop_stream, backdrop_stream_length, backdrop.data(), kPictureBytes);
    EXPECT_TRUE(std::equal(backdrop.begin(), backdrop.end(), graphics_frame()));
    EXPECT_EQ(graphics_frame()[kPictureBytes - 1], 0);
    release(globe_texture, kGlobeBufferBytes);
    release(globe_band, kGlobeBufferBytes);
}

class IntroMemoryTest : public IntroFlowTest, public ::testing::WithParamInterface<std::pair<int32_t, int>> {};

TEST_P(IntroMemoryTest, TheMemoryCheckAsksForBothBuffers) {
    memory = GetParam().first;
    TearDown();
    SetUp();
    const Palette before = machine().dac.entries;
    keyboard_push(kEscKey);
    const int expected = GetParam().second;
    EXPECT_EQ(exit_code_of(intro_main), expected);
    if (expected == 1) {
        EXPECT_EQ(bios_video_mode(), kModeText);
        EXPECT_EQ(machine().dac.entries, before);
        EXPECT_EQ(machine().bell_count, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, IntroMemoryTest,
                         ::testing::Values(std::pair<int32_t, int>{102400, 0}, std::pair<int32_t, int>{102399, 1},
                                           std::pair<int32_t, int>{100352, 1}));

TEST_F(IntroFlowTest, ShortfallIsReportedInWholeKilobytes) {
    memory = 100000;
    TearDown();
    SetUp();
    EXPECT_EQ(exit_code_of(intro_main), 1);
    EXPECT_EQ(text_row(1).substr(0, 36), "\xFE (2K) of additional memory REQUIRED");
}

}  // namespace
