// What a host may know of the reader's menu, read from the machine alone:
// whether the menu is on the screen (its frames, at the one place the menu
// is drawn: reader/data/menu_frames.h), where each entry's frame lies and
// which entry the highlight lights. Each frame is drawn in a DAC entry of its own; the highlight
// recolours those entries, so the one coloured unlike the other three is the
// chosen entry. The page turns a tap on an entry into the cursor keys and
// Enter the menu takes, and never guesses the highlight from timing.
#pragma once

#include <array>
#include <cstdint>

#include "common/platform/machine.h"

struct MenuEntryBox {
    // Inclusive pixel bounds on the 320x200 screen; left > right when the
    // entry's frame is not on the screen.
    int16_t left = 1;
    int16_t top = 1;
    int16_t right = 0;
    int16_t bottom = 0;
};

constexpr int kMenuEntries = 4;

struct MenuView {
    bool shown = false;  // mode 13h and the entries' frames on the screen, one under the other
    int8_t highlighted = 0;  // 1..4, 0 when no single entry stands out
    std::array<MenuEntryBox, kMenuEntries> entries{};
};

MenuView read_menu_view(const Machine& m);
