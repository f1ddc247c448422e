// The 5-row pixel alphabet of the menu picture: letters drawn pixel for
// pixel in one colour, one empty column between letters. Small for the labels
// (ISSUE, the version's v, headings); large, the same letters with every
// column doubled and the second and fourth rows doubled (7 rows, stems two
// pixels wide, bars one pixel thin), for the menu entries.
#pragma once

#include <cstdint>
#include <string>

#include "tools/reader-art/art_canvas.h"

enum class PixelSize { small, large };

int pixel_text_height(PixelSize size);
// Width in pixels of `text` set in the pixel alphabet.
int pixel_text_width(const std::string& text, PixelSize size = PixelSize::small);
// Draws `text` with its top-left pixel at (row, column); returns the width.
int draw_pixel_text(IndexedPicture& picture, int row, int column, const std::string& text, uint8_t colour,
                    PixelSize size = PixelSize::small);
