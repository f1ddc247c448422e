// The text-mode viewer: frame, title row, 21-line page, status figures, keys.
#pragma once

#include <cstdint>

void view_section(uint8_t s);
void draw_page();
void scroll_back(uint8_t n);
void scroll_forward(uint8_t n);
