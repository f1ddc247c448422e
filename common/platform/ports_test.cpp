/*
 * Tests the emulated VGA ports on the machine that MachineTest prepares: how DAC writes and reads
 * step through colour components and entries, the 6-bit mask, the wrap past entry 255, and the
 * palettes loaded at boot and by mode sets. The last three tests check retrace timing as seen
 * through 3DAh, wait_retrace and pace_frame, where each port access moves the emulated clock.
 */
#include <gtest/gtest.h>

#include "common/platform/timing.h"
#include "tests/support/machine_fixture.h"

namespace {

class PortsTest : public MachineTest {};

// Index 10 starts at byte 30: 0x7F & 0x3F gives 0x3F, and after two full entries write_index is
// 12.
TEST_F(PortsTest, DacWriteAdvancesSubIndexThenEntryAndKeepsSixBits) {
    port_out(kDacWriteIndex, 10);
    const uint8_t values[] = {1, 2, 3, 0x7F, 0xC5, 63};
    for (uint8_t v : values) port_out(kDacData, v);
    const auto& dac = machine().dac.entries;
    EXPECT_EQ(dac[30], 1);
    EXPECT_EQ(dac[31], 2);
    EXPECT_EQ(dac[32], 3);
    EXPECT_EQ(dac[33], 0x3F);
    EXPECT_EQ(dac[34], 0x05);
    EXPECT_EQ(dac[35], 63);
    EXPECT_EQ(machine().dac.write_index, 12);
}

// Entry 255 fills bytes 765 to 767; the next triple wraps to entry 0, which fills bytes 0 to 2.
TEST_F(PortsTest, DacWriteIndexWrapsFrom255To0) {
    port_out(kDacWriteIndex, 255);
    for (uint8_t v : {4, 5, 6, 7, 8, 9}) port_out(kDacData, v);
    EXPECT_EQ(machine().dac.entries[765], 4);
    EXPECT_EQ(machine().dac.entries[767], 6);
    EXPECT_EQ(machine().dac.entries[0], 7);
    EXPECT_EQ(machine().dac.entries[2], 9);
}

// Only red of entry 1 is written; the new index discards that sequence, so 22 becomes the red of
// entry 2, at byte 6.
TEST_F(PortsTest, WritingAnIndexRestartsTheColourSequence) {
    port_out(kDacWriteIndex, 1);
    port_out(kDacData, 11);  // red of entry 1 only
    port_out(kDacWriteIndex, 2);
    port_out(kDacData, 22);
    EXPECT_EQ(machine().dac.entries[3], 11);
    EXPECT_EQ(machine().dac.entries[6], 22);
}

// Four entries from 254 cross the 255-to-0 wrap on both the write and the read side.
TEST_F(PortsTest, ReadIndexReadsBackWhatWasWritten) {
    uint8_t written[12];
    for (int i = 0; i < 12; ++i) written[i] = static_cast<uint8_t>(i * 5);
    dac_write(254, written, 4);  // 254, 255, 0, 1
    uint8_t read_back[12] = {};
    dac_read(254, read_back, 4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(read_back[i], written[i]) << i;
}

TEST_F(PortsTest, BootsWithTheDosTextPalette) {
    uint8_t rgb[3];
    dac_read(7, rgb, 1);
    EXPECT_EQ(rgb[0], 42);
    EXPECT_EQ(rgb[1], 42);
    EXPECT_EQ(rgb[2], 42);
    dac_read(20, rgb, 1);  // brown: the attribute palette's colour 6
    EXPECT_EQ(rgb[0], 42);
    EXPECT_EQ(rgb[1], 21);
    EXPECT_EQ(rgb[2], 0);
    EXPECT_EQ(bios_video_mode(), kModeText);
    EXPECT_EQ(machine().cursor_row, 0);
    EXPECT_EQ(machine().cursor_column, 0);
}

// The value 5 is the red of entry 17 in the mode 13h palette; 33 is written into entry 100 to show
// what a text mode set leaves alone.
TEST_F(PortsTest, ModeSetsLoadTheirDefaultPalettes) {
    set_video_mode(kModeGraphics);
    EXPECT_EQ(machine().dac.entries[17 * 3], 5);  // grey ramp
    port_out(kDacWriteIndex, 100);
    for (int i = 0; i < 3; ++i) port_out(kDacData, 33);
    set_video_mode(kModeText);
    // 0..63 reloaded, 64..255 left as they were.
    EXPECT_EQ(machine().dac.entries[17 * 3], 0);
    EXPECT_EQ(machine().dac.entries[100 * 3], 33);
}

TEST_F(PortsTest, RetraceBitFollowsTheClock) {
    // Poll until the bit is set, then until it clears: about 64 us of retrace
    // once per 14.27 ms frame.
    uint64_t start = platform_now_ns();
    // Every port_in costs access time, so this loop moves the clock forward until the retrace
    // begins.
    while (!(port_in(kInputStatus) & kRetraceBit)) {}
    const uint64_t set_at = platform_now_ns();
    while (port_in(kInputStatus) & kRetraceBit) {}
    // Reads inside the retrace do not move the clock; step over it.
    const uint64_t cleared_at = platform_now_ns();
    // The first retrace is expected where its first scan line starts, within 2000 ns of polling
    // error.
    EXPECT_NEAR(static_cast<double>(set_at - start), static_cast<double>(vga_line_start_ns(kVgaRetraceFirstLine)),
                2000);
    EXPECT_LE(cleared_at - set_at, 70000u);
}

TEST_F(PortsTest, WaitRetraceReturnsAtOnceDuringARetrace) {
    // The first call advances to a retrace start; the second sees the retrace already running and
    // leaves the clock where it is.
    wait_retrace();
    const uint64_t first = platform_now_ns();
    wait_retrace();
    EXPECT_EQ(platform_now_ns(), first);
    EXPECT_TRUE(port_in(kInputStatus) & kRetraceBit);
}

TEST_F(PortsTest, ConsecutiveRetracesAreOneFrameApart) {
    wait_retrace();
    const uint64_t first = platform_now_ns();
    pace_frame();  // default pace for tests is 0: returns at once
    EXPECT_EQ(platform_now_ns(), first);
    // One millisecond takes the clock past the current retrace, so the next wait lands on the
    // following frame, within 100 ns of kVgaFrameNs.
    delay_ms(1);
    wait_retrace();
    EXPECT_NEAR(static_cast<double>(platform_now_ns() - first), static_cast<double>(kVgaFrameNs), 100);
}

}  // namespace
