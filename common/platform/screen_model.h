// What a program may tell the hosts about its own screens, so that a host
// can say where the program is (the page's place and taps) and press the keys
// that take it to a place (--goto, the page's links and find). The program
// supplies it with its ProgramInfo (the reader's is in reader/screen); a host
// reaches it through HostOptions::screen_model and links nothing of the
// program. Every function reads the machine the way a user reads the
// monitor, never the program's variables. A program without one (the intro)
// gives the hosts nothing to read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/machine.h"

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

struct MenuEntryBox {
    // Inclusive pixel bounds on the 320x200 screen; left > right when the
    // entry's frame is not on the screen.
    int16_t left = 1;
    int16_t top = 1;
    int16_t right = 0;
    int16_t bottom = 0;
};

// The menu's entries, one under the other.
constexpr int kMenuEntries = 4;

struct MenuView {
    bool shown = false;  // mode 13h and the entries' frames on the screen, one under the other
    int8_t highlighted = 0;  // 1..kMenuEntries, 0 when no single entry stands out
    std::array<MenuEntryBox, kMenuEntries> entries{};
};

struct ScreenModel {
    // "newsletter", "newsletter:40" (a section title in lower case,
    // optionally a top line from 1): the place, or nullopt for anything else.
    std::optional<Place> (*parse_place)(std::string_view text);
    // The name parse_place reads: "newsletter:40".
    std::string (*place_name)(const Place& place);
    // The names of the sections parse_place knows, for a message:
    // "article, newsletter, memberlist".
    std::string (*section_names)();
    // The viewer's place, when the text screen is the viewer's.
    std::optional<ViewerPlace> (*viewer_place)(const Machine& machine);
    // The menu as the screen shows it (not shown outside the menu).
    MenuView (*menu_view)(const Machine& machine);
    // The lines PgDn and PgUp move the viewer by.
    int32_t page_lines;
};
