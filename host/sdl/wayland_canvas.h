// The window's pixels on a Wayland compositor: buffers in memory shared with
// the compositor (wl_shm) attached to the surface SDL made for the window,
// the counterpart of x11_canvas.h. Without it SDL shows a software surface
// through a GL texture, which on Wayland cost 13 to 17 times the X11 path's
// CPU and several times its memory.
//
// Frames are drawn by the same scaler into a buffer the compositor does not
// hold, and only the rectangles drawn are sent as damage. The compositor's
// frame callback paces them: while it has not asked for the next frame, a
// new one is drawn but held back, and sent by wayland_canvas_flush once it
// asks (nothing is drawn or sent while nothing changes). Two buffers take
// turns; a buffer that comes back gets the rectangles drawn into the other
// since it was last drawn into, copied over.
#pragma once

#include <SDL.h>

#include "host/sdl/canvas.h"

struct WaylandCanvas;

// A canvas for `window`, or null when it is not on Wayland (or shared
// memory cannot be had).
WaylandCanvas* wayland_canvas_open(SDL_Window* window);
// The canvas's pixels at the window's present size; `fresh` when they are
// new (the first, or after a resize) and must all be drawn.
bool wayland_canvas_pixels(WaylandCanvas* canvas, Canvas& out, bool& fresh);
// Sends `count` rectangles drawn into the pixels as the next frame (now, or
// when the compositor asks for one).
void wayland_canvas_show(WaylandCanvas* canvas, const SDL_Rect* rects, int count);
// Sends a frame held back once the compositor asks for one; cheap when
// there is none.
void wayland_canvas_flush(WaylandCanvas* canvas);
void wayland_canvas_close(WaylandCanvas* canvas);

// Waits up to `timeout_ms` for the compositor to send `window`'s display
// something, unless SDL's queue already holds an event: 1 when there is
// something to read, 0 when the time ran out (or a signal came) first, -1 at
// once when `window` is not on Wayland. (SDL repeats held keys itself, on
// its own reading: while a key is held, read anyway.)
int wayland_wait_for_event(SDL_Window* window, int timeout_ms);
