/*
 * Exercises the teletype writes through the MachineTest fixture. The fixture's text_row and
 * text_attribute count columns and rows from 1, while machine().cursor_row and cursor_column count
 * from 0. The tests cover colour, wrapping, the bell, scrolling and goto_xy.
 */
#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"

namespace {

class ConsoleTest : public MachineTest {};

// "ab-45" leaves the cursor at column 5. Of the 80 x's, 75 fill the row and wrap, and the last 5
// end at row 1 (0-based), column 5.
TEST_F(ConsoleTest, TeletypeWritesUseTheCurrentColourAndWrap) {
    text_colour = 0x02;
    write_text("ab");
    write_number(-45);
    EXPECT_EQ(text_row(1).substr(0, 5), "ab-45");
    EXPECT_EQ(text_attribute(1, 1), 0x02);
    write_text(std::string(80, 'x'));  // wraps after column 80
    EXPECT_EQ(machine().cursor_row, 1);
    EXPECT_EQ(machine().cursor_column, 5);
}

// The bell takes no cell, so 'A' lands in the first column.
TEST_F(ConsoleTest, BellRingsAndTakesNoCell) {
    write_text("\aA");
    EXPECT_EQ(machine().bell_count, 1u);
    EXPECT_EQ(text_row(1)[0], 'A');
}

TEST_F(ConsoleTest, ScrollsAtTheBottomRow) {
    for (int i = 1; i <= 26; ++i) {
        write_number(i);
        write_newline();
    }
    EXPECT_EQ(text_row(1).substr(0, 2), "3 ");
    EXPECT_EQ(text_row(24).substr(0, 2), "26");
    EXPECT_EQ(machine().cursor_row, 24);
}

// The row a scroll opens takes the colour current at the scroll (4Fh), not that of the text before
// it. Cell 5 of the moved row keeps the fixture's starting 07h.
TEST_F(ConsoleTest, TheNewRowTakesTheCurrentColour) {
    text_colour = 0x1E;  // yellow on blue
    goto_xy(1, 25);
    write_text("last");
    text_colour = 0x4F;  // white on red
    write_newline();
    EXPECT_EQ(text_row(24).substr(0, 5), "last ");
    EXPECT_EQ(text_attribute(1, 24), 0x1E) << "the moved row keeps its colours";
    EXPECT_EQ(text_attribute(5, 24), 0x07);
    EXPECT_EQ(text_row(25), std::string(80, ' '));
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(text_attribute(column, 25), 0x4F) << column;
    // A wrap at the last cell scrolls the same way.
    text_colour = 0x20;
    // 'W' fills the last cell and the wrap scrolls at once, so it moves up to row 24 and row 25
    // comes up blank in 20h.
    goto_xy(80, 25);
    write_char('W');
    EXPECT_EQ(text_attribute(80, 24), 0x20);
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(text_attribute(column, 25), 0x20) << column;
}

// Row 24, column 80 holds 'Z' without scrolling; only the last cell of row 25 triggers one.
TEST_F(ConsoleTest, GotoCountsFromOneAndClearHomes) {
    goto_xy(80, 24);
    write_char('Z');
    EXPECT_EQ(text_row(24)[79], 'Z');
    goto_xy(80, 25);
    write_char('Y');  // the last cell: the teletype wraps and scrolls
    EXPECT_EQ(text_row(24)[79], 'Y');
    EXPECT_EQ(text_row(23)[79], 'Z');
    clear_screen();
    EXPECT_EQ(text_row(24)[79], ' ');
    EXPECT_EQ(machine().cursor_row, 0);
}

}  // namespace
