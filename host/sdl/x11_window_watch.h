// The window's end from outside on X11: another client (a task manager, a
// script, a window manager gone wrong) may destroy the window. Xlib's own
// answer to the errors that follow is to end the process with exit code 1;
// here the window's end is noted instead, and the host ends the program as
// when the window is closed.
#pragma once

#include <SDL.h>

// Starts watching `window` (on X11; elsewhere nothing happens). Its X
// errors (BadWindow, BadDrawable) are noted, never fatal, from now until the
// process ends, also while the window is taken down.
void x11_watch_window(SDL_Window* window);
// True when `event` (a window-manager event, SDL_SYSWMEVENT) says the
// watched window was destroyed.
bool x11_window_destroyed_by(const SDL_Event& event);
// True once a request on the watched window failed because it is gone.
bool x11_window_gone();
// After the window was taken down and before SDL lets go of the display:
// the errors of the requests on a destroyed window come in while they are
// still noted, not once SDL has put back Xlib's fatal handler.
void x11_window_settle();
