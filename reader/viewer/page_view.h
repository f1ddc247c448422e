// The text-mode viewer: frame, title row, 21-line page, status figures, keys.
#pragma once

#include <cstdint>

// The page's size (also the step of PgUp and PgDn), its first screen row
// and where the status figures stand; hosts that read the viewer's place off the screen use them too.
constexpr int32_t kPageLines = 21;
constexpr uint8_t kFirstPageRow = 3;
constexpr uint8_t kStatusRow = 25;
constexpr uint8_t kStatusColumn = 9;

void view_section(uint8_t s);
void draw_page();
void scroll_back(uint8_t n);
void scroll_forward(uint8_t n);
