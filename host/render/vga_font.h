// The VGA's 8x16 text font, one byte per glyph row (bit 7 is the leftmost
// pixel). The table is rendered at build time by tools/vga-font from the PC
// ROM font of Debian's fonts-pc package; nothing reads a font file at run time.
#pragma once

#include <array>
#include <cstdint>

using VgaFont = std::array<std::array<uint8_t, 16>, 256>;

extern const VgaFont kVgaFont;

inline const VgaFont& vga_font() {
    return kVgaFont;
}
