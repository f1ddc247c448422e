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
    // New colours: the pixels of the entries that moved, nothing where no
    // pixel shows them.
    m.dac.entries[767] = 1;
    EXPECT_EQ(changes(snapshot, m, 0), "");
    m.dac.entries[7 * 3 + 1] = 9;
    EXPECT_EQ(changes(snapshot, m, 0), "rows 10-13 of 200, columns 100-141 of 320");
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

// The rectangles of a change in mode 13h, "rows first-end columns first-end"
// each.
std::string rects(DisplaySnapshot& snapshot, const Machine& m) {
    const ChangedArea area = update_snapshot(snapshot, m, 0);
    std::string told;
    for (int i = 0; i < area.rect_count; ++i) {
        const ChangedRect& r = area.rects[i];
        told += (told.empty() ? "" : ", ") + std::to_string(r.first_row) + "-" + std::to_string(r.end_row) + " " +
                std::to_string(r.first_column) + "-" + std::to_string(r.end_column);
    }
    return told;
}

TEST(DisplaySnapshot, TellsAPaletteRotationAsTheRectanglesOfItsColours) {
    static Machine m;
    m.bios_mode = kModeGraphics;
    static DisplaySnapshot snapshot;
    update_snapshot(snapshot, m, 0);
    // A logo in colour 40 on rows 20-29, a frame in colour 41 on rows 100
    // and 150, and a pixel of colour 40 on row 30 beyond the logo's columns.
    for (int y = 20; y < 30; ++y) {
        for (int x = 50; x < 90; ++x) m.graphics[y * 320 + x] = 40;
    }
    m.graphics[30 * 320 + 200] = 40;
    for (int x = 10; x < 310; ++x) m.graphics[100 * 320 + x] = m.graphics[150 * 320 + x] = 41;
    update_snapshot(snapshot, m, 0);
    // Colour 40 moves: the logo, and the pixel below it that overlaps none
    // of its columns as a rectangle of its own.
    m.dac.entries[40 * 3] = 63;
    EXPECT_EQ(rects(snapshot, m), "20-30 50-90, 30-31 200-201");
    // Both move: the frame's rows apart, as they do not touch.
    m.dac.entries[40 * 3] = 1;
    m.dac.entries[41 * 3] = 1;
    EXPECT_EQ(rects(snapshot, m), "20-30 50-90, 30-31 200-201, 100-101 10-310, 150-151 10-310");
    // A new pixel of colour 40, then 40 moves again: the new pixel too.
    m.graphics[190 * 320 + 300] = 40;
    EXPECT_EQ(rects(snapshot, m), "190-191 300-301");
    m.dac.entries[40 * 3] = 2;
    EXPECT_EQ(rects(snapshot, m), "20-30 50-90, 30-31 200-201, 190-191 300-301");
    // A new mode, or the first snapshot: everything, as one area.
    m.bios_mode = kModeText;
    update_snapshot(snapshot, m, 0);
    m.bios_mode = kModeGraphics;
    EXPECT_EQ(rects(snapshot, m), "");
    // More rectangles than can be told: the last one takes in the rest.
    for (int y = 0; y < 40; ++y) m.graphics[(y * 4 + 2) * 320 + y] = 42;
    update_snapshot(snapshot, m, 0);
    m.dac.entries[42 * 3] = 5;
    const ChangedArea area = update_snapshot(snapshot, m, 0);
    ASSERT_EQ(area.rect_count, kMaxChangedRects);
    EXPECT_EQ(area.rects[kMaxChangedRects - 1].first_row, (kMaxChangedRects - 1) * 4 + 2);
    EXPECT_EQ(area.rects[kMaxChangedRects - 1].end_row, 39 * 4 + 3);
    EXPECT_EQ(area.first_row, 2);
    EXPECT_EQ(area.end_row, 39 * 4 + 3);
}

TEST(DisplaySnapshot, LeavesOutWhatTheRotatingColoursSurround) {
    // A background of colour 50 all around a box of colour 60 (the menu's
    // boxes on its cycling background): a rotation of 50 is told as the
    // rows above and below and the columns either side, never the box;
    // short gaps in a row (a line of another colour) are taken along.
    static Machine m;
    m.bios_mode = kModeGraphics;
    static DisplaySnapshot snapshot;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 320; ++x) m.graphics[y * 320 + x] = (y >= 10 && y < 20 && x >= 100 && x < 200) ? 60 : 50;
    }
    m.graphics[5 * 320 + 160] = 61;
    update_snapshot(snapshot, m, 0);
    m.dac.entries[50 * 3 + 2] = 40;
    EXPECT_EQ(rects(snapshot, m), "0-10 0-320, 10-20 0-100, 10-20 200-320, 20-30 0-320");
}

TEST(DisplaySnapshot, TellsARowsChangesAsRunsAcrossShortGaps) {
    // Changed pixels 15 apart are one run, 16 apart two, wherever they fall
    // (both pairs on either side of a multiple of 64); a row tells at most
    // four runs, the last taking in the rest.
    static Machine m;
    m.bios_mode = kModeGraphics;
    static DisplaySnapshot snapshot;
    update_snapshot(snapshot, m, 0);
    for (int x : {60, 75, 120, 136, 319}) m.graphics[50 * 320 + x] = 9;
    for (int x : {0, 40, 80, 120, 160, 200}) m.graphics[60 * 320 + x] = 9;
    EXPECT_EQ(rects(snapshot, m),
              "50-51 60-76, 50-51 120-121, 50-51 136-137, 50-51 319-320, "
              "60-61 0-1, 60-61 40-41, 60-61 80-81, 60-61 120-201");
}

}  // namespace
