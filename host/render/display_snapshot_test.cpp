#include "host/render/display_snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What changed, as "rows first-end, columns first-end", "" when nothing did.
std::string changes(DisplaySnapshot& snapshot, const Machine& m, uint64_t now_ns) {
    const ChangedArea area = update_snapshot(snapshot, m, now_ns);
    if (area.empty()) return "";
    return "rows " + std::to_string(area.first_row) + "-" + std::to_string(area.end_row) + " of " +
           std::to_string(area.rows) + ", columns " + std::to_string(area.first_column) + "-" +
           std::to_string(area.end_column) + " of " + std::to_string(area.columns);
}

TEST(DisplaySnapshot, ReportsTheAreaThatChanged) {
    static Machine m;  // large; not on the stack
    m.bios_mode = kModeGraphics;
    static DisplaySnapshot snapshot;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 0-200 of 200, columns 0-320 of 320");
    EXPECT_EQ(changes(snapshot, m, 0), "");
    // A few pixels: the rectangle around them.
    m.graphics[320 * 10 + 100] = 7;
    m.graphics[320 * 12 + 140] = 7;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 10-13 of 200, columns 100-141 of 320");
    m.graphics[63999] = 5;
    m.graphics[320 * 150] = 5;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 150-200 of 200, columns 0-320 of 320");
    // New colours: everything.
    m.dac.entries[767] = 1;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 0-200 of 200, columns 0-320 of 320");
    // Text memory is not shown in mode 13h.
    m.text[0] = 'A';
    EXPECT_EQ(changes(snapshot, m, 0), "");
    m.bios_mode = kModeText;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 0-25 of 25, columns 0-80 of 80");
    // A character, and an attribute: their cells.
    m.text[(80 * 7 + 20) * 2] = 'B';
    EXPECT_EQ(changes(snapshot, m, 0), "rows 7-8 of 25, columns 20-21 of 80");
    m.text[(80 * 8 + 79) * 2 + 1] = 0x1F;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 8-9 of 25, columns 79-80 of 80");
    // The cursor's old and new cells.
    m.cursor_row = 3;
    m.cursor_column = 5;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 0-4 of 25, columns 0-6 of 80");
    // In text mode the blink phase turns every 16 frames: the cursor's cell
    // and those of blinking characters.
    m.text[(80 * 12 + 40) * 2 + 1] = kBlinkBit | 0x07;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 12-13 of 25, columns 40-41 of 80");
    EXPECT_EQ(changes(snapshot, m, 200000000), "");
    EXPECT_EQ(changes(snapshot, m, 240000000), "rows 3-13 of 25, columns 5-41 of 80");
}

}  // namespace
