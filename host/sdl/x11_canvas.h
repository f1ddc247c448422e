// The window's pixels on an X server: an image in memory shared with the
// server (MIT-SHM), sent without waiting for the server to take it in.
//
// SDL's own window surface is the same kind of image, but SDL waits for the
// server's answer after every update (XSync), and a process that waits is
// woken once more per frame: on a virtual machine a wake-up costs as much as
// scaling a frame. Without the wait, a frame drawn into the image while the
// server still copies the one before can show part of the new frame early,
// and only in the rectangles that are sent again right after: what stays on
// the screen is always the whole new frame.
//
// Only on an X server that takes shared memory from this process, with 32-bit
// pixels of 8-bit channels; elsewhere (Wayland, a remote X server) the window
// uses SDL's surface.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/sdl/canvas.h"

struct X11Canvas;

// A canvas for `window`, or null when its display cannot take one.
X11Canvas* x11_canvas_open(SDL_Window* window);
// The canvas's pixels at the window's present size; `fresh` when that is a
// new image (the first, or after a resize) whose pixels must all be drawn.
// False when no image of that size can be made.
bool x11_canvas_pixels(X11Canvas* canvas, Canvas& out, bool& fresh);
// Sends `count` rectangles of the image to the window; returns at once.
void x11_canvas_show(X11Canvas* canvas, const SDL_Rect* rects, int count);
void x11_canvas_close(X11Canvas* canvas);
// Frees the canvas without a word to the server, for a process ending
// through exit() (as Xlib ends it when the connection breaks): the server
// lets go of the image when the connection ends.
void x11_canvas_drop(X11Canvas* canvas);

// Waits up to `timeout_ms` for the X server to send `window`'s display
// something (an event), unless one is already waiting in SDL's or Xlib's
// queue: 1 when there is something to read, 0 when the time ran out (or a
// signal came) first, -1 at once when `window` is not on X11.
int x11_wait_for_event(SDL_Window* window, int timeout_ms);
