// The VGA's 8x16 text font, one byte per glyph row (bit 7 is the leftmost
// pixel), rendered once from the PC ROM font of Debian's fonts-pc package.
#pragma once

#include <array>
#include <cstdint>

using VgaFont = std::array<std::array<uint8_t, 16>, 256>;

// The font; all blank if no font file could be loaded (a warning is printed
// once). VOREL_FONT names another TrueType or bitmap font file.
const VgaFont& vga_font();
