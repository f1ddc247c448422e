#include "reader/graphics/composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/platform/types.h"
#include "reader/shell/reader_state.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr uint8_t kScreenColour = 9;
constexpr uint8_t kDigitBase = 100;  // test glyph of digit g draws colour 100 + g

// A font that names its digit in every drawn pixel: columns 1..4 of each row
// carry colour 100 + g, column 5 is transparent as in the built-in font; the
// centre cell is transparent too, to show a 0 byte inside a glyph.
void load_test_font() {
    for (int g = 0; g <= 9; ++g)
        for (int r = 1; r <= 5; ++r)
            for (int j = 1; j <= 5; ++j) {
                const bool transparent = j == 5 || (r == 3 && j == 3);
                digit_font_table[25 * g + 5 * (r - 1) + (j - 1)] =
                    transparent ? 0 : static_cast<uint8_t>(kDigitBase + g);
            }
}

bool inside_menu_rect(int row, int column) {
    return row >= 7 && row <= 166 && column >= 79 && column <= 235;
}

uint8_t& screen(int row, int column) {
    return graphics_frame()[pixel_offset(row, column)];
}

class CompositionTest : public MachineTest {
protected:
    std::vector<uint8_t> title = std::vector<uint8_t>(kPictureBytes);
    std::vector<uint8_t> overlay = std::vector<uint8_t>(kPictureBytes);

    void SetUp() override {
        MachineTest::SetUp();
        load_test_font();
        directory.issue_number = 7;
        // Title: a pattern with no zeros; overlay: non-zero everywhere except
        // a checkerboard of holes, outside menu_rect too.
        for (int32_t i = 0; i < kPictureBytes; ++i) {
            title[i] = static_cast<uint8_t>(1 + i % 200);
            overlay[i] = (i / 320 + i % 320) % 2 == 0 ? 0 : static_cast<uint8_t>(230 + i % 20);
        }
        title_picture = title.data();
        menu_overlay = overlay.data();
        std::fill_n(graphics_frame(), kPictureBytes, kScreenColour);
    }
    void TearDown() override {
        title_picture = nullptr;
        menu_overlay = nullptr;
        MachineTest::TearDown();
    }
    std::vector<uint8_t> frame_copy() const {
        return std::vector<uint8_t>(graphics_frame(), graphics_frame() + kPictureBytes);
    }
};

TEST_F(CompositionTest, MenuRectIsTheOverlayExtent) {
    EXPECT_EQ(menu_rect.top, 7);
    EXPECT_EQ(menu_rect.left, 79);
    EXPECT_EQ(menu_rect.bottom, 166);
    EXPECT_EQ(menu_rect.right, 235);
}

TEST_F(CompositionTest, EmptyTextDrawsNothing) {
    const auto before = frame_copy();
    draw_digits("", 10, 10);
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(CompositionTest, OneGlyphTouchesOnlyItsCells) {
    draw_digits("3", 20, 30);
    for (int row = 1; row <= 200; ++row)
        for (int column = 1; column <= 320; ++column) {
            const bool in_cell = row >= 20 && row <= 24 && column >= 30 && column <= 34;
            const bool drawn = in_cell && column != 34 && !(row == 22 && column == 32);
            ASSERT_EQ(screen(row, column), drawn ? kDigitBase + 3 : kScreenColour) << row << "," << column;
        }
}

TEST_F(CompositionTest, GlyphsAdvanceFiveColumns) {
    draw_digits("65535", 58, 145);  // the widest issue number
    const int digits[] = {6, 5, 5, 3, 5};
    for (int k = 0; k < 5; ++k) {
        const int first = 145 + 5 * k;
        for (int column = first; column < first + 4; ++column)
            EXPECT_EQ(screen(58, column), kDigitBase + digits[k]) << column;
        EXPECT_EQ(screen(58, first + 4), kScreenColour);
    }
    EXPECT_EQ(screen(58, 169), kScreenColour);  // fifth column of the last glyph
    EXPECT_EQ(screen(58, 170), kScreenColour);
    EXPECT_EQ(screen(58, 144), kScreenColour);
}

TEST_F(CompositionTest, IssueNumberDigitsOnTheLogoLine) {
    struct Case {
        uint16_t issue;
        std::vector<int> digits;
    };
    for (const Case& c : {Case{0, {0}}, Case{65535, {6, 5, 5, 3, 5}}, Case{42, {4, 2}}}) {
        std::fill_n(graphics_frame(), kPictureBytes, kScreenColour);
        std::fill(overlay.begin(), overlay.end(), 0);
        directory.issue_number = c.issue;
        draw_menu_overlay();
        const int count = static_cast<int>(c.digits.size());
        for (int k = 0; k < count; ++k) EXPECT_EQ(screen(62, 145 + 5 * k), kDigitBase + c.digits[k]) << c.issue;
        // Nothing right of the last glyph's drawn columns.
        for (int column = 145 + 5 * count - 1; column <= 200; ++column)
            EXPECT_EQ(screen(62, column), kScreenColour) << c.issue << " column " << column;
        // Version 1.0: the 1 at column 92, the 0 at column 102, nothing between.
        EXPECT_EQ(screen(58, 92), kDigitBase + 1);
        EXPECT_EQ(screen(58, 102), kDigitBase + 0);
        for (int column = 96; column <= 101; ++column) EXPECT_EQ(screen(58, column), kScreenColour);
    }
}

TEST_F(CompositionTest, TransparentGlyphPixelKeepsOverlayBeneath) {
    draw_menu_overlay();
    // Centre cell of the first issue glyph is transparent: the overlay (or the
    // screen where the overlay has a hole) shows there.
    const int32_t offset = pixel_offset(60, 147);
    const uint8_t expected = overlay[offset] != 0 ? overlay[offset] : kScreenColour;
    EXPECT_EQ(graphics_frame()[offset], expected);
}

TEST_F(CompositionTest, OverlayKeepsScreenAtZerosAndNeverLeavesTheRect) {
    // No digits in the way: a font of nothing but transparent cells.
    for (int i = 0; i < 250; ++i) digit_font_table[i] = 0;
    draw_menu_overlay();
    for (int row = 1; row <= 200; ++row)
        for (int column = 1; column <= 320; ++column) {
            const int32_t offset = pixel_offset(row, column);
            const uint8_t expected =
                inside_menu_rect(row, column) && overlay[offset] != 0 ? overlay[offset] : kScreenColour;
            ASSERT_EQ(graphics_frame()[offset], expected) << row << "," << column;
        }
}

TEST_F(CompositionTest, RestoreAfterDrawGivesBackTheTitle) {
    std::copy(title.begin(), title.end(), graphics_frame());
    const auto before = frame_copy();
    draw_menu_overlay();
    ASSERT_NE(frame_copy(), before);
    restore_menu_area();
    EXPECT_EQ(frame_copy(), before);
}

TEST_F(CompositionTest, RestoreWritesOnlyInsideTheRect) {
    restore_menu_area();
    for (int row = 1; row <= 200; ++row)
        for (int column = 1; column <= 320; ++column) {
            const int32_t offset = pixel_offset(row, column);
            ASSERT_EQ(graphics_frame()[offset], inside_menu_rect(row, column) ? title[offset] : kScreenColour)
                << row << "," << column;
        }
}

TEST_F(CompositionTest, DrawingTwiceEqualsOnce) {
    draw_menu_overlay();
    const auto once = frame_copy();
    draw_menu_overlay();
    EXPECT_EQ(frame_copy(), once);
}

}  // namespace
