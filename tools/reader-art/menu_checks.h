// The generator's own checks of the menu picture, with the figures they
// measure printed for the record.
#pragma once

#include <string>

#include "tools/reader-art/art_canvas.h"

// False, with the reason in `error`, when an entry's letters use any colour
// but the entry colour, or a frame is not two pixels wide all round.
bool check_menu_overlay(const IndexedPicture& menu, std::string& error);
