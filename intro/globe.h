// The turning globe: a disc of radius 80 filled row by row with the left half
// of the texture, stretched linearly across each row, while the texture turns.
#pragma once

// chord_width[i] := the half-width of disc row i, floor(sqrt(6400 - i*i)).
void build_chord_table();
// Draws the disc into globe_band; pixels outside it are left alone.
void draw_globe();
// Turns every texture row left by two pixels, wrapping around.
void scroll_texture();
