// The menu rectangle over the title picture, and the 5x5 digit font.
#pragma once

#include <cstdint>
#include <string_view>

// Both ends inclusive, counted from 1.
struct MenuRect {
    uint16_t top;
    uint16_t left;
    uint16_t bottom;
    uint16_t right;
};
extern const MenuRect menu_rect;

void draw_digits(std::string_view text, uint16_t row, uint16_t column);
void draw_menu_overlay();
void restore_menu_area();
