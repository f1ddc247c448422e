// How the reader lays a section's bytes out into its 80-column lines: the
// rules of one byte, used by the reader's loader itself, and a whole section
// laid out the same way for those that number its lines without running the
// reader (the page's find, the web edition).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/issue_format/issue_format.h"

// Where the next byte goes: the current line and column, both from 1. The
// column is a 16-bit counter, as on the PC: past 32767 it wraps to -32768.
struct LayoutPen {
    int32_t line = 1;
    int16_t column = 1;
};

struct OffTheLine {
    void operator()(int32_t, int16_t) const {}
};

// Acts on one byte: a line feed starts the next line at the same column, a
// carriage return goes back to column 1, a backspace moves one column left,
// 0 and 7 are dropped, every other byte takes one column and is handed to
// `store(line, column)` when it lands in columns 1..80, to `cut(line,
// column)` when it falls off the line (beyond column 80, or below 1 after
// backspaces or a wrapped counter).
template <class Store, class Cut = OffTheLine>
void lay_out_byte(LayoutPen& pen, uint8_t b, Store&& store, Cut&& cut = Cut{}) {
    switch (b) {
        case 0:  // NUL
        case 7:  // BEL
            break;
        case 8:  // backspace
            pen.column = static_cast<int16_t>(pen.column - 1);
            break;
        case 10:  // line feed
            pen.line = pen.line + 1;
            break;
        case 13:  // carriage return
            pen.column = 1;
            break;
        default:
            if (pen.column >= 1 && pen.column <= kLineBytes) {
                store(pen.line, pen.column);
            } else {
                cut(pen.line, pen.column);
            }
            pen.column = static_cast<int16_t>(pen.column + 1);
            break;
    }
}

// The bytes of section s (1..3) of an issue file as the reader takes them:
// from the start its directory gives, for its length, cut at the file's end;
// empty for a length of 0 or below, or a start outside the file.
std::string_view section_in_file(std::string_view file, int s);

using LaidOutLine = std::array<uint8_t, kLineBytes>;  // 0 for an empty cell

// A section's bytes laid out as the reader lays them into a pool of
// `pool_lines` lines: every line the viewer can show, at least one. The
// viewer's line N is element N - 1.
std::vector<LaidOutLine> lay_out_section_lines(std::string_view bytes, uint16_t pool_lines = kMaxPoolLines);
