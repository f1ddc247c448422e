// What a host can tell of where the reader is by looking at the machine the
// way a user looks at the monitor: the viewer's title bar and status row in
// text mode, the menu's frames and their highlight colours in mode 13h. It
// reads video memory and the DAC only, never the program's variables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/machine_view.h"

// A place in the issue: a section (1..3) and the line the viewer shows at
// the top of its page (1 when the link names no line).
struct Place {
    int section = 0;
    int32_t line = 1;
};

// What the viewer shows: its section, the top line and the last top line of
// the status row ("Line: 40/130 (30%)").
struct ViewerPlace {
    int section = 0;
    int32_t top = 0;
    int32_t last = 0;
};

// The viewer's place, when the text screen is the viewer's.
std::optional<ViewerPlace> viewer_place(const Machine& machine);

// The menu's highlighted entry (1..4) when the menu is on the screen; 0
// otherwise (the opening title, a fade, the viewer, another program).
int highlighted_menu_entry(const Machine& machine);

// "newsletter", "newsletter:40" (a section title in lower case, optionally a
// top line from 1): the place, or nullopt for anything else.
std::optional<Place> parse_place(std::string_view text);
// The name parse_place reads: "newsletter:40" (just "newsletter" for line 1
// when `always_line` is false).
std::string place_name(const Place& place, bool always_line = true);
