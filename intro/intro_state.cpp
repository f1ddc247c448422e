/*
 * Defines the intro's shared state; chord_width stays zero until build_chord_table runs.
 */
#include "intro/intro_state.h"

Palette saved_palette{};
Palette picture_palette{};
uint8_t* globe_texture = nullptr;
uint8_t* globe_band = nullptr;
IndexedArray<uint8_t, -kGlobeRadius, kGlobeRadius> chord_width{};
