#include "host/render/vga_font.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::array<uint8_t, 16>;

// A few glyphs of the VGA ROM font, to show the build rendered the right
// font into the right places.
TEST(VgaFont, BuiltInTableHoldsTheRomGlyphs) {
    const struct {
        uint8_t code;
        Rows rows;
    } cases[] = {
        {0x00, Rows{}},
        {'A', {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},
        {0xD9, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0}},  // ┘
        {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // █
    };
    for (const auto& c : cases) EXPECT_EQ(vga_font()[c.code], c.rows) << int{c.code};
}

}  // namespace
