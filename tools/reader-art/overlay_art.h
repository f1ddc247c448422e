// The two overlay pictures of the reader, drawn in graphics-palette indices;
// colour 0 is transparent.
#pragma once

#include <string>

#include "tools/pack-picture/palette_file.h"
#include "tools/reader-art/art_canvas.h"

struct ArtFonts {
    std::string name;  // the magazine's name
    std::string heading;  // DIGEST, the menu entries
};

bool draw_title_overlay(const ArtFonts& fonts, IndexedPicture& picture, std::string& error);
bool draw_menu_overlay_art(const ArtFonts& fonts, const Palette& palette, IndexedPicture& picture, std::string& error);
