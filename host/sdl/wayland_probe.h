// What a Wayland compositor offers, asked before SDL is: SDL 2.26 crashes
// in SDL_Init on a compositor with no seat (weston's headless backend, for
// one), and a window nobody can type into is of no use to these programs.
#pragma once

#include <string>

enum class WaylandProbe {
    no_compositor,  // nothing to connect to, or no answer in time
    no_keyboard,  // it answers, but no seat offers a keyboard
    usable,
};

// Asks the compositor that `wayland_display` (WAYLAND_DISPLAY; empty: the
// default, wayland-0) names, waiting at most `limit_ms` for its answers.
WaylandProbe probe_wayland(const std::string& wayland_display, int limit_ms);
