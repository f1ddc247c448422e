/*
 * Checks status output on a simulated machine: the cell colours, the 255-character cut, the memory
 * shortfall and the VGA failure path.
 */
#include <gtest/gtest.h>

#include "common/status/status.h"
#include "tests/support/machine_fixture.h"

namespace {

class StatusTest : public MachineTest {};

TEST_F(StatusTest, StatusLinesAndChecks) {
    status_prefix_colour = 7;
    status_text_colour = 2;
    status_line("Hello");
    EXPECT_EQ(text_row(1).substr(0, 7), "\xFE Hello");
    EXPECT_EQ(text_attribute(1, 1), 7);
    EXPECT_EQ(text_attribute(2, 1), 7);
    EXPECT_EQ(text_attribute(3, 1), 2);
    EXPECT_EQ(text_colour, 7);
    status_line(std::string(300, 'y'));
    // 300 characters are cut to 255, and with the mark and space that is 257 cells.
    EXPECT_EQ(machine().cursor_row, 5) << "255 characters: 2 + 255 = 257 cells, four rows";
}

TEST_F(StatusTest, MemoryCheckShortfallInWholeKilobytes) {
    struct Case {
        int32_t free;
        int expected_exit;
        const char* number;
    } cases[] = {{200000, -1, ""}, {199999, 1, "(0K)"}, {198977, 1, "(0K)"}, {198976, 1, "(1K)"}, {197952, 1, "(2K)"}};
    for (const Case& c : cases) {
        shut_machine();
        boot_headless_machine({.memory = c.free});
        EXPECT_EQ(exit_code_of([] { check_memory(200000); }), c.expected_exit) << c.free;
        if (c.expected_exit == 1) {
            // Skips the mark and the space to read the bracketed shortfall.
            EXPECT_EQ(text_row(1).substr(2, 4), c.number) << c.free;
            EXPECT_EQ(machine().bell_count, 1u);
        }
    }
}

class NoVgaTest : public MachineTest {
protected:
    // The machine boots without VGA, so setting mode 13h does not take.
    HostOptions options() const override { return {.no_vga = true}; }
};

TEST_F(NoVgaTest, VgaCheckFailsInTextMode) {
    write_text("banner");
    EXPECT_EQ(exit_code_of(check_vga), 1);
    EXPECT_EQ(bios_video_mode(), kModeText);
    EXPECT_EQ(text_row(1).substr(0, 14), "\xFE VGA REQUIRED");
    // The banner is gone: the return to text mode leaves only the status line on screen.
    EXPECT_EQ(text_row(2).find_first_not_of(' '), std::string::npos);
}

}  // namespace
