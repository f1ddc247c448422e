#include "reader/graphics/composition.h"

#include <string>

#include "common/platform/platform.h"
#include "common/platform/types.h"
#include "reader/shell/reader_state.h"

// Exactly the extent of the non-zero pixels of menu_overlay.
const MenuRect menu_rect{7, 79, 166, 235};

namespace {

constexpr uint16_t kGlyphSize = 5;
constexpr uint16_t kGlyphBytes = kGlyphSize * kGlyphSize;

// The white bottom line of the logo box: issue number right of ISSUE, the
// reader's version right of the v.
constexpr uint16_t kDigitRow = 58;
constexpr uint16_t kIssueColumn = 145;
constexpr uint16_t kVersionMajorColumn = 92;
constexpr uint16_t kVersionMinorColumn = 102;

}  // namespace

void draw_digits(std::string_view text, uint16_t row, uint16_t column) {
    uint8_t* frame = graphics_frame();
    uint16_t glyph_column = column;
    for (char character : text) {
        const int32_t glyph = (character - '0') * kGlyphBytes;
        for (uint16_t r = 1; r <= kGlyphSize; ++r) {
            for (uint16_t j = 1; j <= kGlyphSize; ++j) {
                const uint8_t colour = digit_font_table[glyph + kGlyphSize * (r - 1) + (j - 1)];
                // Colour 0 is transparent.
                if (colour != 0) frame[pixel_offset(row + r - 1, glyph_column + j - 1)] = colour;
            }
        }
        glyph_column += kGlyphSize;
    }
}

void draw_menu_overlay() {
    uint8_t* frame = graphics_frame();
    for (int32_t y = menu_rect.top; y <= menu_rect.bottom; ++y) {
        for (int32_t x = menu_rect.left; x <= menu_rect.right; ++x) {
            const int32_t offset = pixel_offset(y, x);
            // Zero pixels let the title picture show around the two boxes.
            if (menu_overlay[offset] != 0) frame[offset] = menu_overlay[offset];
        }
    }
    draw_digits(std::to_string(directory.issue_number), kDigitRow, kIssueColumn);
    draw_digits(std::to_string(kVersionMajor), kDigitRow, kVersionMajorColumn);
    draw_digits(std::to_string(kVersionMinor), kDigitRow, kVersionMinorColumn);
}

void restore_menu_area() {
    uint8_t* frame = graphics_frame();
    for (int32_t y = menu_rect.top; y <= menu_rect.bottom; ++y) {
        for (int32_t x = menu_rect.left; x <= menu_rect.right; ++x) {
            const int32_t offset = pixel_offset(y, x);
            frame[offset] = title_picture[offset];
        }
    }
}
