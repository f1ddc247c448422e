// Previews of the overlays as a monitor would show them over a test
// backdrop, in the graphics palette at full brightness.
#pragma once

#include <string>

#include "tools/pack-picture/glyph_file.h"
#include "tools/pack-picture/palette_file.h"
#include "tools/reader-art/art_canvas.h"

// A backdrop that runs through colours 1..223 in diagonal bands.
IndexedPicture test_backdrop();
// What the menu shows on top of its overlay: the version digits 1 and 0 and
// the issue number, in the digit font (rows and columns from 0).
void stamp_menu_digits(IndexedPicture& picture, const GlyphBytes& font, const std::string& issue);

// Lays `overlay`'s non-zero pixels over `backdrop` (only inside rows
// top..bottom, columns left..right when given) and writes an RGB PNG
// enlarged `scale` times.
bool write_preview(const std::string& path, const IndexedPicture& backdrop, const IndexedPicture& overlay,
                   const Palette& palette, int scale, std::string& error);
