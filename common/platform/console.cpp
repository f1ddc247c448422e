// The text console: teletype writes at the cursor with the current attribute,
// scrolling at the bottom row, as the CRT unit of a DOS program writes.
#include <cstring>
#include <string>

#include "common/platform/machine.h"
#include "common/platform/session.h"

// Attribute byte for every cell put_char writes and for the blank cells that scroll_up and
// clear_screen make; it starts as 07h, and changing it recolours only cells written afterwards.
uint8_t text_colour = 0x07;

namespace {

// Moves every row but the first up by one row's bytes. memmove is needed because source and
// destination overlap. The freed last row becomes spaces in the current colour, and the cursor
// does not move.
void scroll_up(Machine& m) {
    constexpr int kRowBytes = kTextColumns * 2;
    std::memmove(m.text.data(), m.text.data() + kRowBytes, kRowBytes * (kTextRows - 1));
    uint8_t* last = m.text.data() + kRowBytes * (kTextRows - 1);
    for (int column = 0; column < kTextColumns; ++column) {
        last[column * 2] = ' ';
        last[column * 2 + 1] = text_colour;
    }
}

// On the bottom row the text scrolls instead, so the cursor stays on that row.
void line_feed(Machine& m) {
    if (m.cursor_row + 1 >= kTextRows)
        scroll_up(m);
    else
        ++m.cursor_row;
}

// Bell, backspace, line feed and carriage return take no cell; backspace only moves left, stops at
// column 0 and erases nothing. Every other byte, other control codes included, is stored in a
// cell.
void put_char(Machine& m, uint8_t c) {
    switch (c) {
        case 0x07:
            ++m.bell_count;
            trace_event("bell");
            host().bell();
            return;
        case 0x08:
            if (m.cursor_column > 0) --m.cursor_column;
            return;
        case 0x0A:
            line_feed(m);
            return;
        case 0x0D:
            m.cursor_column = 0;
            return;
        default:
            break;
    }
    // Two bytes per cell, character then attribute; with 80 columns, row 1 column 5 starts at byte
    // (1*80+5)*2 = 170.
    const int at = (m.cursor_row * kTextColumns + m.cursor_column) * 2;
    m.text[at] = c;
    m.text[at + 1] = text_colour;
    // Writing the last column wraps to column 0 of the next row, scrolling when already on the
    // bottom row.
    if (++m.cursor_column >= kTextColumns) {
        m.cursor_column = 0;
        line_feed(m);
    }
}

}  // namespace

// One service call for the whole string, not one per character.
void write_text(std::string_view text) {
    service_call();
    Machine& m = machine();
    for (char c : text) put_char(m, static_cast<uint8_t>(c));
}

void write_char(uint8_t character) {
    service_call();
    put_char(machine(), character);
}

void write_number(int32_t value) {
    write_text(std::to_string(value));
}

// Carriage return first, so the next line starts at column 0.
void write_newline() {
    write_text("\r\n");
}

// Takes 1-based column and row and stores them 0-based.
void goto_xy(uint8_t column, uint8_t row) {
    service_call();
    // Out-of-range positions are ignored, as the CRT unit ignores them.
    if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
    Machine& m = machine();
    m.cursor_column = static_cast<uint8_t>(column - 1);
    m.cursor_row = static_cast<uint8_t>(row - 1);
}

// Blanks every cell in the current colour, then homes the cursor to the top left.
void clear_screen() {
    service_call();
    Machine& m = machine();
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
        m.text[cell * 2] = ' ';
        m.text[cell * 2 + 1] = text_colour;
    }
    m.cursor_column = 0;
    m.cursor_row = 0;
}
