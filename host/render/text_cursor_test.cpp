// The cursor as the text screen shows it: scan lines 13 and 14 of its cell
// (of 0..15) in the cell's foreground colour, blinking with the cursor phase.
#include <gtest/gtest.h>

#include <string>

#include "host/render/render.h"

namespace {

// Scan lines 0..15 of cell (column, row), counted from 0: '#' where all nine
// pixels are white, '.' where all are black, '?' otherwise.
std::string cell_lines(const RgbImage& image, int column, int row) {
    std::string lines;
    for (int y = 0; y < 16; ++y) {
        int white = 0, black = 0;
        for (int x = 0; x < 9; ++x) {
            const size_t at = ((static_cast<size_t>(row) * 16 + y) * image.width + column * 9 + x) * 3;
            const int sum = image.rgb[at] + image.rgb[at + 1] + image.rgb[at + 2];
            white += sum == 3 * 255;
            black += sum == 0;
        }
        lines += white == 9 ? '#' : black == 9 ? '.' : '?';
    }
    return lines;
}

TEST(TextCursor, TwoScanLinesNearTheCellsFootThatBlink) {
    static Machine m;  // large; not on the stack
    m.bios_mode = kModeText;
    for (int cell = 0; cell < 2000; ++cell) {
        m.text[cell * 2] = ' ';
        m.text[cell * 2 + 1] = 0x07;
    }
    for (int i = 0; i < 16; ++i) m.attribute_palette[i] = static_cast<uint8_t>(i);
    m.dac.entries[7 * 3] = m.dac.entries[7 * 3 + 1] = m.dac.entries[7 * 3 + 2] = 63;  // white
    m.cursor_column = 3;
    m.cursor_row = 2;
    RgbImage image;
    // 0 ms: the first cursor phase, on.
    render_display(m, 0, image);
    ASSERT_EQ(image.width, 720);
    EXPECT_EQ(cell_lines(image, 3, 2), ".............##.");
    EXPECT_EQ(cell_lines(image, 4, 2), "................");
    EXPECT_EQ(cell_lines(image, 3, 3), "................");
    // 300 ms: 21 frames of 14.27 ms, the second phase of 16 frames: off.
    render_display(m, 300'000'000, image);
    EXPECT_EQ(cell_lines(image, 3, 2), "................");
    // 500 ms: 35 frames, the third phase: on again, in the cell's colour.
    m.text[(2 * 80 + 3) * 2 + 1] = 0x0C;
    m.dac.entries[12 * 3] = 63;  // pure red, not white
    render_display(m, 500'000'000, image);
    EXPECT_EQ(cell_lines(image, 3, 2), ".............??.");
    const size_t lit = ((2 * 16 + 13) * 720 + 3 * 9) * 3;
    EXPECT_EQ(image.rgb[lit], 255);
    EXPECT_EQ(image.rgb[lit + 1], 0);
}

}  // namespace
