// The viewer's text-mode frame: a title bar, two rules around the 21-row
// page area and the status row with its "Line:" label.
#include <string_view>

#include "reader/data/builtin_items.h"

namespace {

constexpr uint8_t kBright = 0x0F;  // bright white on black
constexpr uint8_t kGreen = 0x02;  // green on black
constexpr uint8_t kDarkGrey = 0x08;  // dark grey on black

constexpr uint8_t kLowerHalfBlock = 0xDC;
constexpr uint8_t kUpperHalfBlock = 0xDF;
constexpr uint8_t kSmallDot = 0xFA;

// Cells (first..last, one row) holding one character repeated.
constexpr void fill(TextScreen& screen, int row, int first, int last, uint8_t character, uint8_t attribute) {
    for (int column = first; column <= last; ++column) {
        const int32_t offset = cell_offset(column, row);
        screen[offset] = character;
        screen[offset + 1] = attribute;
    }
}

// Cells from `first` on holding `text`.
constexpr void put(TextScreen& screen, int row, int first, std::string_view text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t offset = cell_offset(first + static_cast<int>(i), row);
        screen[offset] = static_cast<uint8_t>(text[i]);
        screen[offset + 1] = attribute;
    }
}

constexpr TextScreen make_viewer_frame() {
    TextScreen screen{};
    // Title bar: the section title goes over columns 1.., the issue number
    // from column 52.
    fill(screen, 1, 1, 28, ' ', kBright);
    put(screen, 1, 29, "Vorel Digest  ", kGreen);
    put(screen, 1, 43, "-  ", kDarkGrey);
    put(screen, 1, 46, "Issue", kGreen);
    fill(screen, 1, 51, 80, ' ', kBright);
    fill(screen, 2, 1, 80, kLowerHalfBlock, kDarkGrey);
    for (int row = 3; row <= 23; ++row) fill(screen, row, 1, 80, ' ', kBright);
    fill(screen, 24, 1, 80, kUpperHalfBlock, kDarkGrey);
    // Status row: the figures go from column 9.
    fill(screen, 25, 1, 2, ' ', kDarkGrey);
    put(screen, 25, 3, "Line:", kGreen);
    fill(screen, 25, 8, 77, ' ', kBright);
    fill(screen, 25, 78, 78, kSmallDot, kDarkGrey);
    put(screen, 25, 79, "kN", kDarkGrey);
    return screen;
}

}  // namespace

extern const TextScreen viewer_frame = make_viewer_frame();
