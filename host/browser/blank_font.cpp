// Stand-in for the text font in the web build until the glyph table is
// compiled into the renderer: text mode shows its colours but no glyphs.
#include "host/render/vga_font.h"

const VgaFont& vga_font() {
    static const VgaFont blank{};
    return blank;
}
