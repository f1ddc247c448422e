/*
 * Builds the 256-glyph 8x16 text font once, at the first vga_font() call, by rendering each CP437
 * code from a TrueType font through FreeType into one byte per glyph row. The font file is the one
 * an environment variable names, or else the first listed path that opens. When no font loads, a
 * warning is printed and every glyph stays blank.
 */
#include "host/render/vga_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/cp437/cp437.h"

namespace {

constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/pc/Px_IBM_VGA8.ttf",
    "/usr/share/fonts/truetype/pc/Px_IBM_VGA8.ttf",
};

// The glyph's top sits `ascender - bitmap_top` rows down so all glyphs share a baseline: with an
// ascender of 12 and a bitmap_top of 10 the bitmap starts at row 2. Pixels beyond 16 rows or 8
// columns are dropped, and a code the font lacks stays blank.
void render_glyph(FT_Face face, int ascender, uint8_t code, std::array<uint8_t, 16>& rows) {
    const char32_t c = code == 0 ? U' ' : cp437_to_unicode(code);
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0) return;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
        return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const int row = ascender - slot->bitmap_top + static_cast<int>(y);
        if (row < 0 || row >= 16) continue;
        // A monochrome bitmap holds one bit per pixel, leftmost in bit 7, `pitch` bytes a row.
        const uint8_t* line = bitmap.buffer + y * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const int column = slot->bitmap_left + static_cast<int>(x);
            if (column < 0 || column >= 8) continue;
            if (line[x / 8] & (0x80 >> (x % 8))) rows[row] |= static_cast<uint8_t>(0x80 >> column);
        }
    }
}

VgaFont load_font() {
    VgaFont font{};
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return font;
    FT_Face face = nullptr;
    std::string tried;
    std::string chosen;
    if (const char* env = std::getenv("VOREL_FONT")) chosen = env;
    for (const char* path : kFontPaths) {
        if (!chosen.empty()) break;
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            chosen = path;
        }
    }
    if (chosen.empty() || FT_New_Face(library, chosen.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, 16)) {
        std::fprintf(stderr,
                     "warning: no VGA font found (install Debian's fonts-pc); text shows blank\n");
        FT_Done_FreeType(library);
        return font;
    }
    // The ascender comes in 26.6 fixed point; shifting by 6 gives whole pixels.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    for (int code = 0; code < 256; ++code) render_glyph(face, ascender, static_cast<uint8_t>(code), font[code]);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return font;
}

}  // namespace

const VgaFont& vga_font() {
    // Loaded once on first use and kept for the program's life.
    static const VgaFont font = load_font();
    return font;
}
