// The text-mode viewer: frame, title row, 21-line page, status figures, keys.
#pragma once

#include <cstdint>

void view_section(uint8_t s);
void draw_page();
void scroll_back(uint8_t n);
void scroll_forward(uint8_t n);

// Follows the redraws: how many since the program started, and the top line
// of the latest ones. Nothing in the viewer reads it; tests and benchmarks do.
struct PageDrawLog {
    static constexpr uint32_t kKept = 64;
    uint32_t count;
    int32_t tops[kKept];  // draw n (from 0) left its top line at n % kKept
};
extern PageDrawLog page_draw_log;
