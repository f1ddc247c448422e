// What a host may know of the reader's menu, read from the machine alone:
// whether the menu is on the screen (its frames, at the one place the menu
// is drawn: reader/data/menu_frames.h), where each entry's frame lies and
// which entry the highlight lights. Each frame is drawn in a DAC entry of its own; the highlight
// recolours those entries, so the one coloured unlike the other three is the
// chosen entry. The page turns a tap on an entry into the cursor keys and
// Enter the menu takes, and never guesses the highlight from timing.
#pragma once

#include "common/platform/machine.h"
#include "common/platform/screen_model.h"

MenuView read_menu_view(const Machine& m);
