// The reader's built-in data, generated at build time from the editable
// sources in this folder (see README.md here).
#pragma once

#include <cstdint>

#include "common/indexed_array.h"
#include "common/issue_format/issue_format.h"
#include "common/platform/types.h"

struct PackedItem {
    const uint8_t* bytes;
    uint32_t length;
};

extern const PackedItem text_palette_item;  // method 0, 768 bytes
extern const PackedItem graphics_palette_item;  // method 0, 768 bytes
extern const PackedItem menu_overlay_item;  // method 3
extern const PackedItem title_overlay_item;  // method 3

// Ten glyphs of 5x5 colour bytes, digits 0..9; 0 is transparent.
extern const uint8_t digit_font[250];

// The viewer's text-mode frame, cell for cell.
extern const TextScreen viewer_frame;

// "Article", "Newsletter", "Memberlist".
extern const IndexedArray<const char*, 1, kSectionCount> section_titles;

// The menu's last entry, which leaves the reader, as the page names it (the
// menu's picture spells it in capitals).
inline constexpr const char* kExitEntryTitle = "Exit to DOS";
