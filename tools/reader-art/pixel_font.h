// A small 5-row pixel alphabet for the labels of the menu picture (ISSUE,
// the version's v, headings): letters are drawn pixel for pixel in one
// colour, one empty column between letters.
#pragma once

#include <cstdint>
#include <string>

#include "tools/reader-art/art_canvas.h"

// Width in pixels of `text` set in the pixel alphabet.
int pixel_text_width(const std::string& text);
// Draws `text` with its top-left pixel at (row, column); returns the width.
int draw_pixel_text(IndexedPicture& picture, int row, int column, const std::string& text, uint8_t colour);
