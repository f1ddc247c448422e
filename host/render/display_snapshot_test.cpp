#include "host/render/display_snapshot.h"

#include <gtest/gtest.h>

namespace {

// What changed, as "first-end/count", "" when nothing did.
std::string changes(DisplaySnapshot& snapshot, const Machine& m, uint64_t now_ns) {
    const ChangedRows rows = update_snapshot(snapshot, m, now_ns);
    if (rows.empty()) return "";
    return std::to_string(rows.first) + "-" + std::to_string(rows.end) + "/" + std::to_string(rows.count);
}

TEST(DisplaySnapshot, ReportsTheRowsThatChanged) {
    static Machine m;  // large; not on the stack
    m.bios_mode = kModeGraphics;
    static DisplaySnapshot snapshot;
    EXPECT_EQ(changes(snapshot, m, 0), "0-200/200");
    EXPECT_EQ(changes(snapshot, m, 0), "");
    m.graphics[63999] = 5;
    m.graphics[320 * 150] = 5;
    EXPECT_EQ(changes(snapshot, m, 0), "150-200/200");
    // New colours: every line.
    m.dac.entries[767] = 1;
    EXPECT_EQ(changes(snapshot, m, 0), "0-200/200");
    // Text memory is not shown in mode 13h.
    m.text[0] = 'A';
    EXPECT_EQ(changes(snapshot, m, 0), "");
    m.bios_mode = kModeText;
    EXPECT_EQ(changes(snapshot, m, 0), "0-25/25");
    m.text[80 * 2 * 7] = 'B';
    EXPECT_EQ(changes(snapshot, m, 0), "7-8/25");
    // The cursor's old and new rows.
    m.cursor_row = 3;
    EXPECT_EQ(changes(snapshot, m, 0), "0-4/25");
    // In text mode the blink phase turns every 16 frames: the cursor's row
    // and those with blinking characters.
    m.text[80 * 2 * 12 + 1] = kBlinkBit | 0x07;
    EXPECT_EQ(changes(snapshot, m, 0), "12-13/25");
    EXPECT_EQ(changes(snapshot, m, 200000000), "");
    EXPECT_EQ(changes(snapshot, m, 240000000), "3-13/25");
}

}  // namespace
